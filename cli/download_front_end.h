#pragma once
// The front end of a logger download on the command line: passes everything on to the
// call's front end, keeps the texts of the messages and of the status line, and draws a
// progress line (what has come so far, elapsed time) on standard error while the download
// runs - only when standard output and standard error are both terminals.
#include <chrono>
#include <string>

#include "base/front_end.h"
#include "recording_front_end.h"

namespace kelmos::cli {

// What the progress line counts.
enum class DownloadProgress {
  // "145 records  00:02:05": a status line with a record's time counts one record; the
  // line is redrawn at most every 100 ms and erased when the download ends.
  Records,
  // "2048 Byte  00:00:03   ", then "12 events  00:00:04   ": the bytes of the event files
  // as the status line shows them, then one event per other status line. The card
  // messages (status lines on the failure colour) are written as messages; the line is
  // redrawn at most every 200 ms and kept when the download ends.
  Events,
};

// "145 records  00:02:05": the progress of a download.
std::string ProgressText(long records, long long elapsedSeconds);

class DownloadFrontEnd final : public FrontEnd {
 public:
  explicit DownloadFrontEnd(FrontEnd& inner, DownloadProgress counts = DownloadProgress::Records);
  ~DownloadFrontEnd() override { EndProgress(); }

  void PumpEvents() override { messages_.PumpEvents(); }
  void ModemStatusOpen() override { messages_.ModemStatusOpen(); }
  void ModemStatusText(const std::string& text) override;
  void ModemStatusClose() override { messages_.ModemStatusClose(); }
  MsgAnswer ShowMessage(const MessageRequest& request) override;

  void StatusLine(const std::string& text, Rgb foreground, Rgb background) override;
  void ResultText(const std::string& text) override;

  // Counts a record written (for downloads whose status line does not show each record).
  void RecordWritten();
  void EndProgress();

  bool Showed(const std::string& text) const { return messages_.Showed(text); }
  const RecordingFrontEnd& messages() const { return messages_; }
  const std::string& lastStatus() const { return lastStatus_; }
  const std::string& result() const { return result_; }

 private:
  void EventStatus(const std::string& text, Rgb background);
  void Draw();

  RecordingFrontEnd messages_;
  DownloadProgress counts_;
  bool drawing_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDraw_;
  long count_ = 0;
  std::string bytes_;  // the event files' bytes while no event has been written
  std::string lastStatus_;
  std::string lastCardMessage_;
  std::string result_;
};

}  // namespace kelmos::cli
