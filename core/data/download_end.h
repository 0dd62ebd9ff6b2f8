#pragma once
// How a download or a card reading ended, as one value: the front ends choose exit codes
// and colours from it, never from the text of a status line.
namespace kelmos {

enum class DownloadEnd {
  Complete,      // read to the end: the period passed, the logger's "all read", every month or file done
  Refused,       // nothing was requested: a wrong period, or a download runs already
  PortFailed,    // the link could not be opened
  LoggerFailed,  // the logger check failed: critical error, no answer, another station
  LoggerCode,    // the logger ended with a card or error code
  NoAnswer,      // a request went unanswered
  FileFault,     // a card file or the CSV file could not be read or written
  BadRecords,    // records were skipped for their check byte
  Cancelled,     // the user cancelled
};

}  // namespace kelmos
