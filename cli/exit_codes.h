#pragma once
// Exit codes of the command line; scripts rely on these numbers.
#include "data/download_end.h"

namespace kelmos::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;    // the logger refused or did not answer, or a check failed
inline constexpr int kExitUsage = 2;      // wrong usage
inline constexpr int kExitNoLink = 3;     // the link could not be opened
inline constexpr int kExitCancelled = 130;

// The exit code of a download or card reading by how it ended.
constexpr int ExitOfDownload(DownloadEnd end) {
  switch (end) {
    case DownloadEnd::Complete: return kExitDone;
    case DownloadEnd::Refused: return kExitUsage;
    case DownloadEnd::PortFailed: return kExitNoLink;
    case DownloadEnd::Cancelled: return kExitCancelled;
    case DownloadEnd::LoggerFailed:
    case DownloadEnd::LoggerCode:
    case DownloadEnd::NoAnswer:
    case DownloadEnd::FileFault:
    case DownloadEnd::BadRecords: break;
  }
  return kExitRefused;
}

}  // namespace kelmos::cli
