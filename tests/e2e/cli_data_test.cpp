// kelmos mean, instant, last, status and view against kelmos-sim on its pseudo-terminal.
// The simulated logger is station 7 "Brocken", configured on 2031-02-01 12:00, with channel
// 0 (Regen, 1 decimal) and channel 1 (Temp, 2 decimals) in use and extreme values on: six
// values per record, every 10 minutes, stored from 2031-03-01 10:00 to 2031-03-02 00:10.
// Its values are c + m/100 - 5 for column c of the record stamped at minute m of its day
// (sim/README.md); a record's time is the end of its interval. Expected lines below are
// worked out by hand from that rule and the file layout of the mean-value download.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "data/status_codes.h"
#include "e2e_env.h"
#include "state_file.h"

namespace kelmos::e2e {
namespace {

constexpr double kConfigTime = 47880.5;  // 2031-02-01 12:00:00
// Times in this file are day counts plus a fraction of a day: kMarch1 + 640.0 / 1440 is 10:40 on 1
// March.
constexpr double kMarch1 = 47908.0;      // 2031-03-01

// Splits CSV output at each CR LF. A last piece without one gets "<no CR LF>" appended, so a cut
// line can never equal an expected line. Empty text gives no lines, and text ending in CR LF gives
// no empty last line.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The simulator's state: the logger's side of the station, and its stored mean values.
std::string LoggerState(double configTime, const std::string& extra, const std::string& name = "Brocken",
                        std::uint16_t number = 7) {
  // Number, name and configuration time form the identity that the mismatch test varies one at a
  // time.
  sim::LoggerState state = sim::FactoryState(sim::StationIdentity{number, name, configTime});
  state.address = 7;  // the address the PC calls, whatever the station record says
  state.config.station[296] = 10;     // mean-value interval, minutes
  state.config.station[297] = 1;      // extreme values
  state.config.precipitation[0] = 1;  // channel 0 in use
  state.config.channels[0][0] = 1;    // channel 1 in use
  // The period keys fix the stored range. The two status keys sit on stamps 10:30 and 11:00, which
  // appear at 10:40 and 11:10 because a record's time is the end of its interval. extra comes
  // last, e.g. a card problem or an instant value.
  return sim::FormatStateFile(state) +
         "mean.from = 2031-03-01 10:00\n"
         "mean.to = 2031-03-02 00:10\n"
         "mean.status.2031-03-01T10:30 = 0001\n"
         "mean.status.2031-03-01T11:00 = 0088\n" +
         extra;
}

// The simulator, the data directory and the Kelmos, File and Argv helpers come from
// KelmosAgainstSimulator; this class adds only the station setup.
class DataAgainstSimulator : public KelmosAgainstSimulator {
 protected:
  // Starts the simulator with the state and the options, and makes "Brocken" (on COM5, the
  // simulator's pseudo-terminal) the current station.
  void Start(const std::string& state, const std::vector<std::string>& options = {}) {
    // A fatal failure while starting ends the test here, instead of running kelmos with no logger.
    ASSERT_NO_FATAL_FAILURE(StartSimulator(state, options));
    // The station is imported only once per data directory. Later restarts in the same test reuse
    // this "Brocken" record, so the mismatch cases compare each new logger against it.
    if (std::filesystem::exists(dir_.path() / "ML-STATION.TDF")) return;

    // Decimals 1 and 2 make "last" print rain with one decimal and temperature with two, e.g. -4.9
    // and -1.90.
    SensorRecord rain, temp;
    Init_Sensor(rain);
    rain.SetName("RAIN");
    rain.SetUnit("mm");
    rain.SetDecimals(1);
    Init_Sensor(temp);
    temp.SetName("TEMP");
    temp.SetUnit("C");
    temp.SetDecimals(2);
    StationRecord station = StationOnCom5("Brocken", 7, kConfigTime);
    station.SetOperatingMode(1);
    station.SetMeanInterval(3);  // 10 minutes
    station.SetStoreExtremes(1);
    station.SetSensorName(0, "RAIN");
    // The LCD names, not the sensor names, head the CSV columns in kHeader.
    station.SetLcdName(0, "Regen");
    station.SetSensorName(1, "TEMP");
    station.SetLcdName(1, "Temp");
    // Imports the station together with both sensor records and makes it the current station.
    ImportAndUse(station, {rain, temp});
  }
};

// Three columns per channel (value, minimum and maximum) because extreme values are on; two
// channels give six values per record.
const char* const kHeader = R"("Datum","Zeit","Regen","Regen Min.","Regen Max.","Temp","Temp Min.","Temp Max.")";

TEST_F(DataAgainstSimulator, MeanWritesTheRecordsOfThePeriodAndTheirStatusWords) {
  Start(LoggerState(kConfigTime, ""));
  // A start at 10:30 is moved back one interval, so the first stamp read is 10:20.
  const RunResult r = Kelmos({"mean", "--from", "2031-03-01 10:30", "--to", "2031-03-02", "-o", "out.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Alle verfügbaren Daten wurden gelesen!"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress line without a terminal";
  // Stamps 10:20 (one interval back from 10:30) to 00:10 of the next day: 84 records.
  EXPECT_TRUE(r.out.ends_with(" 84 Records\n")) << r.out;

  const std::vector<std::string> lines = CrLfLines(ReadText(File("out.csv")));
  ASSERT_EQ(lines.size(), 2u + 84u);
  EXPECT_EQ(lines[0], "Brocken    0007");
  EXPECT_EQ(lines[1], kHeader);
  // Stamp 10:20 is minute 620, so column 0 is 0 + 6.2 - 5 = 1.2. It is shown at 10:30, the end of
  // its interval, and each further column adds 1.
  EXPECT_EQ(lines[2], R"("01.03.2031","10:30:00",1.2,2.2,3.2,4.2,5.2,6.2)");
  // Stamp 10:30 carries status word 0001, so every value in its line is replaced by one code; view
  // shows that code as Power_On.
  EXPECT_EQ(lines[3], R"("01.03.2031","10:40:00",9999951,9999951,9999951,9999951,9999951,9999951)");
  EXPECT_EQ(lines[4], R"("01.03.2031","10:50:00",1.4,2.4,3.4,4.4,5.4,6.4)");
  EXPECT_EQ(lines[6], R"("01.03.2031","11:10:00",1.6,2.6,3.6,4.6,5.6,6.6)") << "a status word without bit 0";
  // Stamp 23:50 is minute 1430, so column 0 is 0 + 14.3 - 5 = 9.3, shown as 24:00:00 of the same
  // day rather than 00:00 of the next.
  EXPECT_EQ(lines[83], R"("01.03.2031","24:00:00",9.3,10.3,11.3,12.3,13.3,14.3)");
  EXPECT_EQ(lines[84], R"("02.03.2031","00:10:00",-5,-4,-3,-2,-1,0)");
  // Minute 10 gives -4.9 through 0.1; magnitudes below one are written without a leading zero.
  EXPECT_EQ(lines[85], R"("02.03.2031","00:20:00",-4.9,-3.9,-2.9,-1.9,-.9,.1)");

  // Two status words were stored, each timed at the end of its interval: 640 minutes is 10:40 and
  // 670 is 11:10. Only the first carries firstOfDownload.
  const std::vector<StatusRecord> status = ReadStatusFile(dir_.path());
  ASSERT_EQ(status.size(), 2u);
  EXPECT_NEAR(status[0].time, kMarch1 + 640.0 / 1440, 1e-6);
  EXPECT_EQ(status[0].stationNumber, 7);
  EXPECT_EQ(status[0].statusWord, 0x0001);
  EXPECT_EQ(status[0].firstOfDownload, 1);
  EXPECT_NEAR(status[1].time, kMarch1 + 670.0 / 1440, 1e-6);
  EXPECT_EQ(status[1].statusWord, 0x0088);
  EXPECT_EQ(status[1].firstOfDownload, 0);

  const RunResult list = Kelmos({"status"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // 0x0001 lists as POWER_ON; 0x0088 has two bits set and lists two names on one line.
  EXPECT_EQ(list.out, "\n" + std::string(96, '-') +
                          "\n\n"
                          "0007  01.03.2031   10:40    POWER_ON     \n"
                          "0007  01.03.2031   11:10    RTC_DATETIME_CHANGED     MLB_REALTIME_DATATRANSFER_FAILED     \n");

  // -o stored the file name: the next download writes it again without -o.
  std::filesystem::remove(File("out.csv"));
  // Without -o the stored name is reused. 2 March holds stamps 00:00 and 00:10, so two records
  // follow the two header lines.
  ASSERT_EQ(Kelmos({"mean", "--from", "2031-03-02", "--to", "2031-03-02"}).exitCode, 0);
  EXPECT_EQ(CrLfLines(ReadText(File("out.csv"))).size(), 2u + 2u);
}

// A CSV file that cannot be written ends the download as a failure, with the file named.
TEST_F(DataAgainstSimulator, MeanIntoAFileThatCannotBeWrittenFails) {
  Start(LoggerState(kConfigTime, ""));
  // A folder of this name cannot be opened as a file; /dev/full opens, but every write to it
  // fails.
  std::filesystem::create_directory(File("folder"));
  // The workstation file's bytes before the failing runs, compared after each one.
  const std::string workstation = ReadText(File("KELMOS.WRK"));
  for (const std::string& target : {std::string("/dev/full"), File("folder").string()}) {
    SCOPED_TRACE(target);
    const RunResult r = Kelmos({"mean", "--from", "2031-03-01 10:30", "--to", "2031-03-02", "-o", target});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Die Datei konnte nicht geschrieben werden: " + target), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Alle verfügbaren Daten wurden gelesen!"), std::string::npos) << r.err;
    // A file that could not be written is not remembered as the next download's file.
    EXPECT_EQ(ReadText(File("KELMOS.WRK")), workstation);
  }
  // The failed download left the folder in place.
  EXPECT_TRUE(std::filesystem::is_directory(File("folder")));

  // The status file in the place of a folder: the status words of the download cannot be
  // kept, so the download fails naming that file.
  std::filesystem::create_directory(File("SC.DAT"));
  // With SC.DAT a folder, the status words at 10:40 and 11:10 cannot be stored even though the CSV
  // target is writable.
  const RunResult status = Kelmos({"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-02", "-o", "ok.csv"});
  EXPECT_EQ(status.exitCode, 1);
  EXPECT_NE(status.err.find("Die Datei konnte nicht geschrieben werden: " + File("SC.DAT").string()), std::string::npos)
      << status.err;
  EXPECT_EQ(ReadText(File("KELMOS.WRK")), workstation);
  std::filesystem::remove(File("SC.DAT"));
  // With SC.DAT gone the same period succeeds, and this time the output name is stored in
  // KELMOS.WRK.
  ASSERT_EQ(Kelmos({"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-01", "-o", "ok.csv"}).exitCode, 0);
  EXPECT_NE(ReadText(File("KELMOS.WRK")).find("ok.csv"), std::string::npos);
}

TEST_F(DataAgainstSimulator, MeanFollowsTheCsvSettingsAndViewShowsTheFile) {
  Start(LoggerState(kConfigTime, ""));
  // Comma decimals turn the field separator into a semicolon, as the header below shows, and mdy
  // puts the month first.
  ASSERT_EQ(Kelmos({"csv-format", "--decimal", "comma", "--date", "mdy"}).exitCode, 0);
  // A start at 10:00 is not moved back; the download ends by passing the end of the day,
  // and the result counts the records written, not the one beyond the end.
  const RunResult r = Kelmos({"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-01", "-o", "semi.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.ends_with(" 84 Records\n")) << r.out;
  const std::vector<std::string> lines = CrLfLines(ReadText(File("semi.csv")));
  ASSERT_EQ(lines.size(), 2u + 84u);
  EXPECT_EQ(lines[1], R"("Datum";"Zeit";"Regen";"Regen Min.";"Regen Max.";"Temp";"Temp Min.";"Temp Max.")");
  // Stamp 10:00 is minute 600, so column 0 is 0 + 6 - 5 = 1, written with no decimals.
  EXPECT_EQ(lines[2], R"("03/01/2031";"10:10:00";1;2;3;4;5;6)");
  // Stamp 10:10 gives 1.1, written with a comma decimal.
  EXPECT_EQ(lines[3], R"("03/01/2031";"10:20:00";1,1;2,1;3,1;4,1;5,1;6,1)");
  EXPECT_EQ(lines.back(), R"("03/01/2031";"24:00:00";9,3;10,3;11,3;12,3;13,3;14,3)");

  // view reads the semicolon file back and prints the values with points, not commas.
  const RunResult view = Kelmos({"view", "semi.csv"});
  ASSERT_EQ(view.exitCode, 0) << view.err;
  std::vector<std::string> out;
  std::istringstream in(view.out);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  // One line each for the station, the header and the 84 records.
  ASSERT_EQ(out.size(), 1u + 1u + 84u);
  EXPECT_EQ(out[0], "Brocken    0007");
  // Splits at any whitespace, so a header name with a blank, such as "Regen Min.", becomes two
  // words.
  const auto words = [](const std::string& line) {
    std::vector<std::string> w;
    std::istringstream s(line);
    for (std::string word; s >> word;) w.push_back(word);
    return w;
  };
  EXPECT_EQ(words(out[1]), (std::vector<std::string>{"Datum", "Zeit", "Regen", "Regen", "Min.", "Regen", "Max.",
                                                     "Temp", "Temp", "Min.", "Temp", "Max."}));
  EXPECT_EQ(words(out[3]), (std::vector<std::string>{"03/01/2031", "10:20:00", "1.1", "2.1", "3.1", "4.1", "5.1", "6.1"}));
  // out[2] is 10:10, so out[5] is the 10:40 line of status word 0001, shown by name in every
  // column.
  EXPECT_EQ(words(out[5]), (std::vector<std::string>{"03/01/2031", "10:40:00", "Power_On", "Power_On", "Power_On",
                                                     "Power_On", "Power_On", "Power_On"}));
  // Right-aligned columns: every line of the table has the same length.
  for (std::size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i].size(), out[1].size()) << out[i];

  // A missing file ends view with exit 1.
  EXPECT_EQ(Kelmos({"view", "missing.csv"}).exitCode, 1);
}

TEST_F(DataAgainstSimulator, AnotherLoggerStopsTheDownloadWithTheMismatchMessage) {
  struct Case {
    std::string state;
    const char* name;
    const char* configured;
  };
  // Each logger differs from the stored "Brocken" record in exactly one of configuration time,
  // name or number.
  const Case cases[] = {
      {LoggerState(kConfigTime + 0.25, ""), "Brocken", "01.02.2031    18:00:00"},  // configured six hours later
      {LoggerState(kConfigTime, "", "Harz"), "Harz", "01.02.2031    12:00:00"},
      {LoggerState(kConfigTime, "", "Brocken", 8), "Brocken", "01.02.2031    12:00:00"},
  };
  for (const Case& c : cases) {
    // Ends the running simulator before the next case starts its own.
    sim_.process.reset();
    Start(c.state);
    const RunResult r = Kelmos({"mean", "--from", "2031-03-01", "--to", "2031-03-01", "-o", "out.csv"});
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_NE(r.err.find(std::string("Die angeschlossene Station ist nicht mit der aktuell angewählten Station "
                                     "identisch!\r\nBitte überprüfen Sie die Einstellungen!\r\n\r\n"
                                     "Die angeschlossene Station hat den Namen:\r\n") +
                         c.name + "\r\n\r\nSie wurde zuletzt konfiguriert am:\r\n" + c.configured + "\r\n"),
              std::string::npos)
        << r.err;
    // The mismatch stops the download before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(File("out.csv")));
  }
}

TEST_F(DataAgainstSimulator, WrongPeriodsAreRefusedBeforeTheLoggerIsCalled) {
  // The simulator logs every command it receives to sim.log, which must stay empty.
  Start(LoggerState(kConfigTime, ""), {"--log", File("sim.log").string()});
  struct Case {
    std::vector<std::string> period;
    const char* message;
  };
  const Case cases[] = {
      {{"--from", "2031-03-02", "--to", "2031-03-01"}, "--from lies after the end of the --to day"},
      {{"--from", "2031-03-01 10:30:00", "--to", "2031-03-01"}, "--from: expected"},
      {{"--from", "2031-02-30", "--to", "2031-03-01"}, "--from: '2031-02-30' is out of range"},
      {{"--from", "2031-03-01 25:00", "--to", "2031-03-01"}, "--from: '2031-03-01 25:00' is out of range"},
      {{"--from", "2031-03-01", "--to", "2031-13-01"}, "--to: '2031-13-01' is out of range"},
      {{"--from", "2031-03-01", "--to", "2031-03-01 10:00"}, "--to: expected YYYY-MM-DD"},
      // 10-minute records from 2030-01-01 21:39 to 2031-04-01 23:59: 655,340 minutes, an
      // estimate of 65535 records, one more than a spreadsheet takes.
      {{"--from", "2030-01-01 21:39", "--to", "2031-04-01"}, "kann mehr Datensätze enthalten als Excel verarbeiten kann."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"mean", "-o", "out.csv"};
    args.insert(args.end(), c.period.begin(), c.period.end());
    const RunResult r = Kelmos(args);
    // c.period[1] is the --from value, which names the failing case.
    EXPECT_EQ(r.exitCode, 2) << c.period[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(File("out.csv")));
  EXPECT_EQ(ReadText(File("sim.log")), "") << "no command reached the logger";
}

TEST_F(DataAgainstSimulator, ACardProblemEndsTheDownloadWithItsTextAndExit1AfterWritingWhatCame) {
  // A card problem at stamp 10:40, after the records shown at 10:30 and 10:40.
  Start(LoggerState(kConfigTime, "mean.problem.2031-03-01T10:40 = 7\n"));
  const RunResult r = Kelmos({"mean", "--from", "2031-03-01 10:30", "--to", "2031-03-01", "-o", "out.csv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("CF Zugriffsfehler"), std::string::npos) << r.err;
  const std::vector<std::string> lines = CrLfLines(ReadText(File("out.csv")));
  // Two header lines and the two records read before the problem.
  ASSERT_EQ(lines.size(), 2u + 2u);
  EXPECT_EQ(lines[3], R"("01.03.2031","10:40:00",9999951,9999951,9999951,9999951,9999951,9999951)");
}

TEST_F(DataAgainstSimulator, ExitCodesFollowHowTheDownloadEndedInEveryLanguage) {
  Start(LoggerState(kConfigTime, "mean.problem.2031-03-01T10:40 = 7\n"));
  struct Case {
    const char* from;
    const char* to;
    const char* output;
    int exitCode;
  };
  const Case cases[] = {
      {"2031-03-02", "2031-03-02", "out.csv", 0},                // read to the logger's end
      {"2031-03-01 10:30", "2031-03-01", "out.csv", 1},          // the card problem at 10:40
      {"2031-03-02", "2031-03-02", "no-such-folder/out.csv", 1}, // the file cannot be written
  };
  // "" runs without --lang; the exit code must not depend on the language of the messages.
  for (const char* language : {"", "ENGLISH"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {"mean", "--from", c.from, "--to", c.to, "-o", c.output};
      // The option is added only for a non-empty language name.
      if (*language != '\0') args.insert(args.end(), {"--lang", language});
      const RunResult r = Kelmos(args);
      EXPECT_EQ(r.exitCode, c.exitCode) << language << " " << c.from << " " << c.output << "\n" << r.err;
    }
  }
}

TEST_F(DataAgainstSimulator, LostRepliesStillWriteEveryRecordOnce) {
  Start(LoggerState(kConfigTime, ""));
  // Stamps 22:00 to 23:50 of 1 March.
  const std::vector<std::string> period{"mean", "--from", "2031-03-01 22:00", "--to", "2031-03-01"};
  auto args = period;
  args.insert(args.end(), {"-o", "clean.csv"});
  // A run without lost replies, kept as the reference file.
  ASSERT_EQ(Kelmos(args).exitCode, 0);

  sim_.process.reset();
  // The simulator drops replies as --drop-every sets; kelmos must still write each record exactly
  // once and skip none.
  Start(LoggerState(kConfigTime, ""), {"--drop-every", "5"});
  args = period;
  args.insert(args.end(), {"-o", "lossy.csv"});
  // A longer limit leaves room for the retries.
  const RunResult r = Kelmos(args, std::chrono::seconds(90));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = CrLfLines(ReadText(File("lossy.csv")));
  // Stamps 22:00 to 23:50: twelve records.
  ASSERT_EQ(lines.size(), 2u + 12u);
  EXPECT_EQ(lines[2], R"("01.03.2031","22:10:00",8.2,9.2,10.2,11.2,12.2,13.2)");
  EXPECT_EQ(lines.back(), R"("01.03.2031","24:00:00",9.3,10.3,11.3,12.3,13.3,14.3)");
  // Line for line, the lossy file must equal the clean one.
  EXPECT_EQ(lines, CrLfLines(ReadText(File("clean.csv"))));
}

TEST_F(DataAgainstSimulator, ProgressLineOnATerminal) {
  // The reply delay stretches the download, so the progress line is redrawn while records arrive.
  Start(LoggerState(kConfigTime, ""), {"--reply-delay", "20"});
  // RunOnTerminal gives kelmos a terminal, so it draws the progress line that plain runs leave
  // out.
  const auto [exitCode, written] =
      RunOnTerminal(Argv({"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-01", "-o", "out.csv"}));
  EXPECT_EQ(exitCode, 0) << written;
  // Redrawn in place: carriage return, the records so far and the elapsed time, the rest of
  // the line erased; erased again before the last text.
  EXPECT_NE(written.find(" records  00:00:0"), std::string::npos) << written;
  EXPECT_NE(written.find("\r\x1b[K"), std::string::npos) << written;
  EXPECT_NE(written.find("Alle verfügbaren Daten wurden gelesen!"), std::string::npos) << written;
  EXPECT_NE(written.find("84 Records"), std::string::npos) << written;
}

TEST_F(DataAgainstSimulator, CtrlCKeepsTheLinesWrittenAndExits130) {
  // A longer delay, so that Ctrl-C lands in the middle of the download.
  Start(LoggerState(kConfigTime, ""), {"--reply-delay", "300"});
  ChildProcess kelmos(Argv({"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-02", "-o", "out.csv"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for two header lines and three records, or at most 30 seconds.
  while (CrLfLines(ReadText(File("out.csv"))).size() < 5 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // SIGINT stands in for Ctrl-C.
  kelmos.Signal(SIGINT);
  const auto exit = kelmos.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(exit.has_value()) << "kelmos still runs after Ctrl-C";
  // 130 is 128 plus SIGINT's number 2, the shell's usual exit status for an interrupt.
  EXPECT_EQ(*exit, 130) << kelmos.err();
  EXPECT_NE(kelmos.err().find("Abbruch durch Anwender!"), std::string::npos) << kelmos.err();
  const std::vector<std::string> lines = CrLfLines(ReadText(File("out.csv")));
  ASSERT_GE(lines.size(), 5u);
  // Fewer than the 88 lines of the whole period, so the download was cut short.
  ASSERT_LT(lines.size(), 2u + 85u);
  // Stamp 10:00 is minute 600: 0 + 6 - 5 = 1 in column 0.
  EXPECT_EQ(lines[2], R"("01.03.2031","10:10:00",1,2,3,4,5,6)");
  EXPECT_EQ(lines.back().find("<no CR LF>"), std::string::npos) << "every line is whole";
}

TEST_F(DataAgainstSimulator, ASecondDownloadIntoTheFileOfARunningOneIsRefused) {
  Start(LoggerState(kConfigTime, ""), {"--reply-delay", "50"});
  const std::vector<std::string> args{"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-02", "-o", "same.csv"};
  ChildProcess first(Argv(args));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits until the first run has written the header lines and at least one record.
  while (CrLfLines(ReadText(File("same.csv"))).size() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // A second run into the same file while the first is still writing.
  const RunResult second = Kelmos(args);
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("Die Datei wird gerade von einem anderen Abruf geschrieben: "), std::string::npos)
      << second.err;
  EXPECT_NE(second.err.find("same.csv"), std::string::npos) << second.err;
  // The refused run prints no record count on standard output.
  EXPECT_TRUE(second.out.empty()) << "no result line: nothing was downloaded\n" << second.out;

  const auto exit = first.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(*exit, 0) << first.err();
  // The first download's file, whole: stamps 10:00 to 00:10 of the next day, 86 records.
  const std::vector<std::string> lines = CrLfLines(ReadText(File("same.csv")));
  // 84 stamps on 1 March from 10:00 to 23:50, plus 00:00 and 00:10 of 2 March, make 86.
  ASSERT_EQ(lines.size(), 2u + 86u);
  EXPECT_EQ(lines[2], R"("01.03.2031","10:10:00",1,2,3,4,5,6)");
  EXPECT_EQ(lines.back(), R"("02.03.2031","00:20:00",-4.9,-3.9,-2.9,-1.9,-.9,.1)");
}

TEST_F(DataAgainstSimulator, InstantShowsTheConfiguredRowsWithTheirCodes) {
  // instant.2 gives the simulator a coded instant value, which the Temp row shows as Ch-Off
  // instead of a number.
  Start(LoggerState(kConfigTime, "instant.2 = 9999923\n"));
  const RunResult r = Kelmos({"instant", "--count", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::size_t tables = 0;
  // Each search starts one past the last hit, so every table header is counted once.
  for (std::size_t at = r.out.find("Datum / Zeit : "); at != std::string::npos; at = r.out.find("Datum / Zeit : ", at + 1))
    ++tables;
  EXPECT_EQ(tables, 3u) << r.out;
  // Value 1 of 1.5 k - 2.25 is -2.25: one decimal, the half to the even neighbour.
  const std::string rows = "    Reed  Regen                    -2.2 mm\n"
                           "I   A 1   Temp                   Ch-Off C\n\n";
  EXPECT_TRUE(r.out.ends_with(rows)) << r.out;

  // Without a count it runs until Ctrl-C.
  ChildProcess endless(Argv({"instant"}));
  // The first line of output, read within 10 seconds.
  const auto first = endless.ReadLine(std::chrono::seconds(10));
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->starts_with("Datum / Zeit : ")) << *first;
  endless.Signal(SIGINT);
  const auto exit = endless.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(exit.has_value()) << "instant still runs after Ctrl-C";
  EXPECT_EQ(*exit, 130) << endless.err();
}

TEST_F(DataAgainstSimulator, LastListsTheNewestRecord) {
  Start(LoggerState(kConfigTime, ""));
  // The newest stamp is 00:10, minute 10: column 0 gives 0 + 0.1 - 5 = -4.9, and column 3 gives 3
  // + 0.1 - 5 = -1.9, printed with Temp's two decimals as -1.90.
  const RunResult r = Kelmos({"last"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The record stamped 00:10 of 2 March ends at 00:20; labels in 22 characters, values
  // right-aligned in 10.
  EXPECT_EQ(r.out,
            "Datum:                02.03.2031\n"
            "Zeit:                   00:20:00\n"
            "Regen                       -4.9\n"
            "Regen Min.                  -3.9\n"
            "Regen Max.                  -2.9\n"
            "Temp                       -1.90\n"
            "Temp Min.                  -0.90\n"
            "Temp Max.                   0.10\n"
            "KELMOS Status :       0000000000000000\n");
}

TEST_F(DataAgainstSimulator, LastWithoutAnyMeanValueSaysSo) {
  // The state has no mean-value range keys, so the logger holds no mean value.
  sim::LoggerState state = sim::FactoryState(sim::StationIdentity{7, "Brocken", kConfigTime});
  state.config.station[296] = 10;
  state.config.precipitation[0] = 1;
  Start(sim::FormatStateFile(state));
  const RunResult r = Kelmos({"last"});
  // Having nothing to list still ends with exit 0.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Es ist noch kein Mittelwert verfügbar!"), std::string::npos) << r.err;
}

TEST_F(DataAgainstSimulator, TheTenThousandAndFirstStatusRecordShortensTheFile) {
  Start(LoggerState(kConfigTime, ""));
  {
    std::ofstream out(File("SC.DAT"), std::ios::binary);
    for (int i = 1; i <= 10000; ++i) {
      // Records of station 7, one a day from 1 January 1990, status RESET_DV_CONFIGURATION.
      StatusRecord record{32874.0 + i, 7, 0x0002, 0, 0};
      // Each record is packed to its file layout and written in binary.
      const Bytes bytes = record.Pack();
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  // From 10:40 the first stamp is 10:30, so the download adds the status words at 10:40 and 11:10.
  ASSERT_EQ(Kelmos({"mean", "--from", "2031-03-01 10:40", "--to", "2031-03-01", "-o", "out.csv"}).exitCode, 0);
  const std::vector<StatusRecord> status = ReadStatusFile(dir_.path());
  // After the shortening, old records 5000 through 10000 remain (5001 of them), and the two new
  // words follow at indexes 5001 and 5002.
  ASSERT_EQ(status.size(), 5002u + 1u) << "the first new record shortens, the second is appended";
  EXPECT_EQ(status[0].time, 32874.0 + 5000);
  EXPECT_EQ(status[5000].time, 32874.0 + 10000);
  EXPECT_EQ(status[5001].statusWord, 0x0001);
  EXPECT_EQ(status[5002].statusWord, 0x0088);

  const RunResult list = Kelmos({"status"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_TRUE(list.out.ends_with("\n" + std::string(96, '-') +
                                 "\n\n"
                                 "0007  01.03.2031   10:40    POWER_ON     \n"
                                 "0007  01.03.2031   11:10    RTC_DATETIME_CHANGED     MLB_REALTIME_DATATRANSFER_FAILED     \n"))
      << list.out.substr(list.out.size() > 400 ? list.out.size() - 400 : 0);

  // --yes answers the confirmation; clearing removes SC.DAT entirely.
  const RunResult clear = Kelmos({"status", "--clear", "--yes"});
  EXPECT_EQ(clear.exitCode, 0) << clear.err;
  EXPECT_FALSE(std::filesystem::exists(File("SC.DAT")));
}

}  // namespace
}  // namespace kelmos::e2e
