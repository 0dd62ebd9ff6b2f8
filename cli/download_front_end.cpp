/*
 * Wraps the call's front end for a download. Message calls pass through RecordingFrontEnd once any
 * progress line has been ended; StatusLine and ResultText are intercepted to count records or
 * events and to keep the last texts. Draw throttles the progress line on standard error and
 * EndProgress closes it. Both depend on drawn_, so the line is ended before a message is printed
 * and again by the destructor.
 */
#include "download_front_end.h"

#include <unistd.h>

#include <cstdio>

#include "base/bytes.h"
#include "cli_runtime.h"
#include "data/mean_download.h"

namespace kelmos::cli {

namespace {

// The status line of a record: "DD.MM.YYYY     HH:NN:SS" (five blanks).
bool IsRecordTime(const std::string& text) {
  // Positions: day and month digits at 0-1 and 3-4, the year at 6-9, five blanks at 10-14, and the
  // time at 15-22 with its colons at 17 and 20.
  return text.size() == 23 && text[2] == '.' && text[5] == '.' && text.compare(10, 5, "     ") == 0 &&
         text[17] == ':' && text[20] == ':';
}

// A converted event as the event window shows it: "DD.MM.YYYY    HH:MM:SS".
bool IsEventTime(const std::string& text) {
  // With four blanks at 10-13 the time starts at 14, so its colons fall at 16 and 19.
  return text.size() == 22 && text[2] == '.' && text[5] == '.' && text.compare(10, 4, "    ") == 0 &&
         text[16] == ':' && text[19] == ':';
}

// At least one character must come before " Byte", so " Byte" alone is not a count.
bool IsByteCount(const std::string& text) { return text.size() > 5 && text.compare(text.size() - 5, 5, " Byte") == 0; }

// "HH:MM:SS".
std::string ElapsedText(long long seconds) {
  char text[32];
  // Hours do not wrap at 24: 90061 seconds gives "25:01:01".
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

std::string ProgressText(long records, long long elapsedSeconds) {
  return std::to_string(records) + " records  " + ElapsedText(elapsedSeconds);
}

DownloadFrontEnd::DownloadFrontEnd(FrontEnd& inner, DownloadProgress counts)
    : messages_(inner),
      counts_(counts),
      drawing_(::isatty(STDOUT_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()),
      lastDraw_(started_) {}

void DownloadFrontEnd::ModemStatusText(const std::string& text) {
  // The line is ended first so the modem text does not land after the progress line.
  EndProgress();
  messages_.ModemStatusText(text);
}

MsgAnswer DownloadFrontEnd::ShowMessage(const MessageRequest& request) {
  EndProgress();
  return messages_.ShowMessage(request);
}

void DownloadFrontEnd::StatusLine(const std::string& text, Rgb, Rgb background) {
  // Event downloads take their own path; for records, empty texts are ignored and only texts in
  // the record-time form are counted.
  if (counts_ == DownloadProgress::Events) return EventStatus(text, background);
  if (text.empty()) return;
  lastStatus_ = text;
  if (IsRecordTime(text)) RecordWritten();
}

// An event download counts the converted events; card messages are written once each.
void DownloadFrontEnd::EventStatus(const std::string& text, Rgb background) {
  if (text.empty()) return;
  lastStatus_ = text;
  // The same card message repeated in a row is written once; after a different card message the
  // same text is written again.
  if (background == kFailureBackground && text != lastCardMessage_) {
    EndProgress();
    WriteMessage(text);
    lastCardMessage_ = text;
    return;
  }
  if (IsByteCount(text)) {
    // The byte text stands in for the event count on the line until the next event clears it in
    // RecordWritten.
    bytes_ = TrimBlanks(text);
    Draw();
  } else if (IsEventTime(text)) {
    RecordWritten();
  }
}

void DownloadFrontEnd::RecordWritten() {
  ++count_;
  bytes_.clear();
  Draw();
}

void DownloadFrontEnd::ResultText(const std::string& text) {
  // Only a record download erases its line here; an event download keeps its line until a message
  // or the destructor ends it.
  if (counts_ == DownloadProgress::Records) EndProgress();
  result_ = text;
}

void DownloadFrontEnd::Draw() {
  if (!drawing_) return;
  const bool events = counts_ == DownloadProgress::Events;
  const auto now = std::chrono::steady_clock::now();
  // The interval runs from the last draw, which starts out as the construction time.
  const bool due = now - lastDraw_ >= (events ? std::chrono::milliseconds(200) : std::chrono::milliseconds(100));
  // An event download shows its first line at once; a record download after the first interval.
  if (!due && !(events && !drawn_)) return;
  lastDraw_ = now;
  // Whole seconds since construction, truncated.
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
  if (events) {
    const std::string done = bytes_.empty() ? std::to_string(count_) + " events" : bytes_;
    // The trailing blanks cover what is left of a longer earlier text, since this branch sends no
    // erase sequence.
    std::fprintf(stderr, "\r%s  %s   ", done.c_str(), ElapsedText(elapsed).c_str());
  } else {
    // \x1b[K erases whatever is left of a longer earlier text after the new one.
    std::fprintf(stderr, "\r%s\x1b[K", ProgressText(count_, elapsed).c_str());
  }
  std::fflush(stderr);
  drawn_ = true;
}

void DownloadFrontEnd::EndProgress() {
  if (!drawn_) return;
  // An event line is kept and output just moves on to a new line; a record line goes back to
  // column 0 and is erased.
  std::fputs(counts_ == DownloadProgress::Events ? "\n" : "\r\x1b[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace kelmos::cli
