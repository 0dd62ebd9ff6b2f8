// How a download ended, as a value: the same for every language, whatever the status line says.
#include <gtest/gtest.h>

#include "data/card_reader.h"
#include "data/mean_download.h"
#include "data/rain_download.h"

namespace kelmos {
namespace {

TEST(DownloadEnd, OfAMeanDownload) {
  // Sets only the three fields these cases vary; all other fields keep their defaults.
  const auto mean = [](int error, bool cancelled, bool fileFault) {
    MeanDownloadResult r;
    r.error = error;
    r.cancelled = cancelled;
    r.fileFault = fileFault;
    return r;
  };
  struct Case {
    MeanStartOutcome outcome;
    MeanDownloadResult result;
    DownloadEnd expected;
  };
  // The cases fix an order. Cancellation wins over error 4, and a file fault wins over error 0.
  // Any outcome other than Downloaded ignores the result, as the Refused case with error 4 shows.
  // Among the codes, 4 means complete, other non-zero codes are logger codes and 0 means no
  // answer.
  const Case cases[] = {
      {MeanStartOutcome::Downloaded, mean(4, false, false), DownloadEnd::Complete},
      {MeanStartOutcome::Downloaded, mean(7, false, false), DownloadEnd::LoggerCode},
      {MeanStartOutcome::Downloaded, mean(1, false, false), DownloadEnd::LoggerCode},
      {MeanStartOutcome::Downloaded, mean(0, false, false), DownloadEnd::NoAnswer},
      {MeanStartOutcome::Downloaded, mean(4, true, false), DownloadEnd::Cancelled},
      {MeanStartOutcome::Downloaded, mean(0, false, true), DownloadEnd::FileFault},
      {MeanStartOutcome::Refused, mean(4, false, false), DownloadEnd::Refused},
      {MeanStartOutcome::PortFailed, {}, DownloadEnd::PortFailed},
      {MeanStartOutcome::Cancelled, {}, DownloadEnd::Cancelled},
      {MeanStartOutcome::LoggerFailed, {}, DownloadEnd::LoggerFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeanDownloadEnd(c.outcome, c.result), c.expected)
        << static_cast<int>(c.outcome) << " error " << c.result.error;
  }
}

TEST(DownloadEnd, OfAnEventDownload) {
  // One month and a written CSV file make the baseline. Each copy below changes a single field, so
  // each expectation pins down one rule.
  RainDownloadResult done;
  done.months.push_back({});
  done.csvWritten = true;
  RainDownloadResult noFileMonth = done;
  noFileMonth.refusals = {-3};  // a month without a file is no failure
  RainDownloadResult noCard = done;
  // A refusal other than -3, here -1, turns the end into LoggerCode even when a -3 is present as
  // well.
  noCard.refusals = {-3, -1};
  RainDownloadResult lostBlock = done;
  // A month whose data did not all arrive maps to NoAnswer although a file was written.
  lostBlock.failedMonths = 1;
  RainDownloadResult unwritten = done;
  unwritten.csvWritten = false;
  RainDownloadResult nothingToWrite;  // no month delivered data: no file is due
  RainDownloadResult cancelled = done;
  cancelled.cancelled = true;

  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, done), DownloadEnd::Complete);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, noFileMonth), DownloadEnd::Complete);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, noCard), DownloadEnd::LoggerCode);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, lostBlock), DownloadEnd::NoAnswer);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, unwritten), DownloadEnd::FileFault);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, nothingToWrite), DownloadEnd::Complete);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Downloaded, cancelled), DownloadEnd::Cancelled);
  // Both start outcomes that reject the time range or a busy logger map to Refused; for outcomes
  // other than Downloaded an empty result is passed.
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::EndBeforeStart, {}), DownloadEnd::Refused);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Busy, {}), DownloadEnd::Refused);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::PortFailed, {}), DownloadEnd::PortFailed);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::Cancelled, {}), DownloadEnd::Cancelled);
  EXPECT_EQ(RainDownloadEnd(RainStartOutcome::LoggerFailed, {}), DownloadEnd::LoggerFailed);
}

TEST(DownloadEnd, OfACardReading) {
  // For a card, valid is what separates Complete from LoggerFailed; a file fault wins over a valid
  // read.
  CardReadResult read;
  read.valid = true;
  EXPECT_EQ(CardReadEnd(read), DownloadEnd::Complete);
  CardReadResult bad = read;
  bad.badRecords = 2;
  EXPECT_EQ(CardReadEnd(bad), DownloadEnd::BadRecords);
  CardReadResult fault = read;
  fault.fileFault = true;
  EXPECT_EQ(CardReadEnd(fault), DownloadEnd::FileFault);
  CardReadResult noCard;
  EXPECT_EQ(CardReadEnd(noCard), DownloadEnd::LoggerFailed);
  // Copied from bad, so this shows that cancellation takes precedence over bad records.
  CardReadResult cancelled = bad;
  cancelled.cancelled = true;
  EXPECT_EQ(CardReadEnd(cancelled), DownloadEnd::Cancelled);
}

}  // namespace
}  // namespace kelmos
