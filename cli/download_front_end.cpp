#include "download_front_end.h"

#include <unistd.h>

#include <cstdio>

namespace kelmos::cli {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// The status line of a record: "DD.MM.YYYY     HH:NN:SS" (five blanks).
bool IsRecordTime(const std::string& text) {
  return text.size() == 23 && text[2] == '.' && text[5] == '.' && text.compare(10, 5, "     ") == 0 &&
         text[17] == ':' && text[20] == ':';
}

}  // namespace

std::string ProgressText(long records, long long elapsedSeconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld records  %02lld:%02lld:%02lld", records, elapsedSeconds / 3600,
                elapsedSeconds / 60 % 60, elapsedSeconds % 60);
  return text;
}

DownloadFrontEnd::DownloadFrontEnd(FrontEnd& inner)
    : messages_(inner),
      drawing_(::isatty(STDOUT_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()),
      lastDraw_(started_) {}

void DownloadFrontEnd::ModemStatusText(const std::string& text) {
  EndProgress();
  messages_.ModemStatusText(text);
}

MsgAnswer DownloadFrontEnd::ShowMessage(const MessageRequest& request) {
  EndProgress();
  return messages_.ShowMessage(request);
}

void DownloadFrontEnd::StatusLine(const std::string& text, Rgb, Rgb) {
  if (text.empty()) return;
  lastStatus_ = text;
  if (IsRecordTime(text)) RecordWritten();
}

void DownloadFrontEnd::RecordWritten() {
  ++records_;
  Draw(false);
}

void DownloadFrontEnd::ResultText(const std::string& text) {
  EndProgress();
  result_ = text;
}

void DownloadFrontEnd::Draw(bool force) {
  if (!drawing_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < kRedrawEvery) return;
  lastDraw_ = now;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
  std::fprintf(stderr, "\r%s\x1b[K", ProgressText(records_, elapsed).c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void DownloadFrontEnd::EndProgress() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace kelmos::cli
