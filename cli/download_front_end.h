#pragma once
// The front end of a logger download on the command line: passes everything on to the
// call's front end, keeps the texts of the messages and of the status line, and draws a
// progress line (records, elapsed time) on standard error while the download runs - only
// when standard output and standard error are both terminals.
#include <chrono>
#include <string>

#include "base/front_end.h"
#include "recording_front_end.h"

namespace kelmos::cli {

// "145 records  00:02:05": the progress of a download.
std::string ProgressText(long records, long long elapsedSeconds);

class DownloadFrontEnd final : public FrontEnd {
 public:
  explicit DownloadFrontEnd(FrontEnd& inner);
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
  void Draw(bool force);

  RecordingFrontEnd messages_;
  bool drawing_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDraw_;
  long records_ = 0;
  std::string lastStatus_;
  std::string result_;
};

}  // namespace kelmos::cli
