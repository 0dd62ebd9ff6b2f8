/*
 * Reads a Compact Flash card that is mounted as a directory. The window's timer and buttons lead
 * to a card check, and the check calls ML_Lese_CF only when KELMOS/KELMOS.CFG is present.
 * CardReading reads and checks the configuration image, adopts the card's station or reports a
 * channel mismatch, converts the card files through CardConverter and offers to erase the card
 * folder. Each stage runs inside Step or FileStep, so a throw is logged and the next stage still
 * runs. All outcomes gather in one CardReadResult, and CardReadEnd maps that result to a
 * DownloadEnd.
 */
#include "data/card_reader.h"

#include <exception>
#include <fstream>
#include <functional>
#include <system_error>

#include "data/card_convert.h"
#include "data/card_files.h"
#include "base/message_box.h"
#include "base/ole_date.h"
#include "data/mean_columns.h"
#include "data/mean_csv.h"
#include "model/rebuild.h"
#include "model/station_record.h"
#include "model/station_save.h"
#include "base/language.h"
#include "store/record_store.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

namespace fs = std::filesystem;

// kSection is the language section for every text of this window, and kProcedure is the name given
// with each logged runtime error.
constexpr const char* kSection = "MLREADCF";
constexpr const char* kProcedure = "ML_Lese_CF";

std::string NoDriveText(const Language& language) {
  return language.LangText(kSection, "msgText_8",
                           "Bitte wählen Sie unter 'Einstellungen   Arbeitsplatz'\r\n"
                           "das Laufwerk (CF Lesegerät) aus!\r\n"
                           "Klicken Sie auf 'OK'");
}

std::string InsertCardText(const Language& language) {
  return language.LangText(kSection, "msgText_1",
                           "Bitte legen Sie die Compact Flash Karte in das Lesegerät ein!\r\n"
                           "Klicken Sie auf 'OK' wenn die Karte eingelegt ist!");
}

std::string NoCardText(const Language& language, const std::string& drive) {
  // Only German builds the whole sentence here. Other languages take msgText_2 and append the
  // drive and " !", so that text must end where the drive name belongs.
  if (language.IsGerman()) return "Es wurde keine gültige Compact Flash Karte im Laufwerk: " + drive + " gefunden!";
  return language.LangText(kSection, "msgText_2", "") + drive + " !";
}

std::string InvalidCardText(const Language& language) {
  return language.LangText(kSection, "msgText_3",
                           "Die Compact Flash Karte enthält ungültige Daten!\r\n"
                           "Sie kann nicht ausgelesen werden!");
}

MessageRequest EraseQuestion(const Language& language) {
  MessageRequest question;
  question.text = language.Message(kSection, "msgText_7",
                                   "Soll die CF karte gelöscht werden? \r\n"
                                   "Alle Daten auf der Karte sind dann verloren!\r\n"
                                   "(Das Löschen wird empfohlen!)");
  question.icon = MsgIcon::Question;
  question.buttons = MsgButtons::YesNo;
  question.defaultAnswer = MsgAnswer::No;
  return question;
}

// The card's folder KELMOS and its configuration file, matched without regard to case.
std::optional<fs::path> CardFolder(const std::string& drive) {
  // An empty drive gives no folder, so no search is made from an empty path.
  if (drive.empty()) return std::nullopt;
  return FindCardEntry(fs::path(drive), kCardFolderName);
}

std::optional<fs::path> CardConfigFile(const std::string& drive) {
  const std::optional<fs::path> folder = CardFolder(drive);
  if (!folder) return std::nullopt;
  std::optional<fs::path> file = FindCardEntry(*folder, kCardConfigName);
  std::error_code error;
  // An entry with the configuration name that is a directory or another non-regular file counts as
  // no card. An error while querying the entry also yields false here.
  if (file && !fs::is_regular_file(*file, error)) return std::nullopt;
  return file;
}

// At most the first 6545 bytes of KELMOS.CFG: all that is read of it.
Bytes ReadConfigImage(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::ios_base::failure("cannot open " + file.string());
  Bytes image(card_config_layout::kSize);
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // The buffer is shrunk to the bytes actually read, so a short file gives a short image that
  // WholeConfiguration rejects.
  image.resize(static_cast<std::size_t>(in.gcount()));
  return image;
}

// A whole image whose configuration time is a date: a damaged KELMOS.CFG (or a file of
// garbage) would otherwise become a station of garbage.
bool WholeConfiguration(const Bytes& image) {
  // Both conditions must hold: the image has at least the layout size, and the F64 at the station
  // offset is a calendar date.
  return image.size() >= card_config_layout::kSize && IsCalendarDate(ReadF64LE(image, card_config_layout::kStation));
}

bool SameStation(const StationRecord& a, const StationRecord& b) {
  // The card holds the current station only when all three match. Any difference makes TakeStation
  // store the card's station and switch to it.
  return a.Name() == b.Name() && a.StationNumber() == b.StationNumber() && a.LastConfigTime() == b.LastConfigTime();
}

class CardReading {
 public:
  explicit CardReading(CardReadContext& context) : c_(context) {}

  CardReadResult Run() {
    Bytes image;
    // When no configuration file is found, value() throws. Step logs the throw and the image stays
    // empty, so the check below shows the invalid-card text.
    Step([&] { image = ReadConfigImage(CardConfigFile(c_.cardDirectory).value()); });
    if (!WholeConfiguration(image)) {
      c_.view.MessageField(InvalidCardText(c_.language));
      // Both buttons are shown so the user can leave. The result is returned with valid still
      // false, which CardReadEnd reports as LoggerFailed.
      c_.view.ShowOk(true);
      c_.view.ShowCancel(true);
      return result_;
    }
    result_.valid = true;
    Step([&] { TakeStation(CardConfigRecords(image)); });
    // A mismatch stops before any conversion, so no record is read from the card and no erase is
    // offered.
    if (result_.configMismatch) return result_;
    std::vector<MeanColumn> columns;
    // The columns come from the current station, which TakeStation may just have replaced with the
    // card's station.
    Step([&] { columns = BuildMeanColumns(c_.store, c_.current.station); });
    const std::optional<fs::path> folder = CardFolder(c_.cardDirectory);
    // Without a folder the converter gets an empty path, and the erase step below is skipped.
    CardConverter converter(c_, folder.value_or(fs::path()), result_);
    FileStep([&] { converter.MeanValues(columns, HeaderLine(columns)); });
    // Events are converted only for a station with single values and only when the mean values
    // were not cancelled. Their one column is titled with the LCD name at index 0.
    if (c_.current.station.SingleValues() != 0 && !result_.cancelled) {
      const std::vector<MeanColumn> rain{{c_.current.station.LcdName(0), 1}};
      FileStep([&] { converter.Events(HeaderLine(rain)); });
    }
    // Bad records are reported even after a cancel or a file fault.
    Step([&] { converter.ReportUnshownBadRecords(); });
    if (!result_.cancelled && !result_.fileFault && folder) Step([&] { OfferErase(*folder); });
    Step([&] { c_.view.MessageField(EndText()); });
    return result_;
  }

 private:
  // A fault inside a step is logged; the reading goes on with the next step.
  void Step(const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      c_.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    }
  }
  // The same for a step that writes a CSV file: its fault keeps the card from being erased.
  void FileStep(const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      result_.fileFault = true;
      c_.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    }
  }

  // The card's station: rebuilt from the image; when it is not the current station it is
  // stored (keeping the PC link settings of a stored station of that name) and made current.
  void TakeStation(const CfgRecordSet& records) {
    StationRecord card;
    Init_Station(card, c_.rt.clock);
    std::int32_t sensorsNamed = 0;
    // The card station starts from defaults taken with the clock, and Rebuild_STAT_SEN then fills
    // it from the configuration records.
    Rebuild_STAT_SEN(c_.store, card, records, sensorsNamed);
    if (SameStation(card, c_.current.station)) {
      // Records of another channel layout would be cut in the wrong places: every one a
      // check-byte fault or a date of no calendar. Nothing is converted, the card stays.
      if (!SameMeanLayout(card, c_.current.station)) ReportMismatch(card);
      return;
    }
    InsertOrUpdateStation(c_.store, card, [](const StationRecord& stored, StationRecord& station) {
      Copy_Station_Link(stored, station);
      return true;
    });
    // The workstation gets the card's station name and is passed through GetSetArbeitsplatz before
    // the current definitions take the card station. Later steps therefore build their columns
    // from the card's station.
    c_.workstation.record.SetCurrentStationName(card.Name());
    GetSetArbeitsplatz(c_.rt, c_.store, c_.language, c_.workstation, c_.current, 1, c_.workDir);
    c_.current.station = card;
    result_.stationChanged = true;
  }

  void ReportMismatch(const StationRecord& card) {
    // The flag is set first, so the caller stops at the check in Run, and CardReadEnd gives
    // LoggerFailed.
    result_.configMismatch = true;
    const std::string text =
        c_.language.LangText(kSection, "msgText_9",
                             "Die Konfiguration der Karte stimmt nicht mit der gespeicherten Station überein:") +
        " " + TrimBlanks(card.Name());
    c_.view.MessageField(text);
    ShowStop(c_.rt.ui, text + "\r\n");
  }

  std::string HeaderLine(const std::vector<MeanColumn>& columns) const {
    return MeanHeaderLine(c_.language.LangText(kSection, "msgText_4", "Datum"),
                          c_.language.LangText(kSection, "msgText_5", "Zeit"), columns, c_.csv);
  }

  void OfferErase(const fs::path& folder) {
    if (c_.view.AskErase(c_.rt.ui, EraseQuestion(c_.language)) != MsgAnswer::Yes) return;
    std::vector<fs::path> files;
    // The entries are gathered first and removed afterwards, so removing does not disturb the
    // iteration. The folder itself goes last, once it is emptied.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    for (const fs::path& file : files) fs::remove(file);
    fs::remove(folder);
    // A throw from any remove leaves through Step before this line, so erased is true only when
    // every removal returned.
    result_.erased = true;
  }

  std::string EndText() const {
    // These texts come from the section MLMITTELWERT, not from this window's section.
    if (result_.cancelled) return c_.language.LangText("MLMITTELWERT", "msgText_13", "Abbruch durch Anwender!");
    return c_.language.LangText("MLMITTELWERT", "msgText_14", "Fertig!");
  }

  CardReadContext& c_;
  CardReadResult result_;
};

}  // namespace

std::string MissingCardText(const Language& language, const std::string& cardDirectory) {
  // An empty string means the card check passed, and CheckCard decides on emptiness alone.
  return CardConfigFile(cardDirectory) ? std::string() : NoCardText(language, cardDirectory);
}

CardReadResult ML_Lese_CF(CardReadContext& context) {
  try {
    // A throw outside any Step is logged and returns a default result. Its valid flag is false, so
    // CardReadEnd reports LoggerFailed.
    return CardReading(context).Run();
  } catch (...) {
    context.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    return {};
  }
}

void CardReaderWindow::StartTimer() {
  // A drive setting made of blanks only counts as no drive.
  if (TrimBlanks(c_.cardDirectory).empty()) {
    c_.view.MessageField(NoDriveText(c_.language));
    state_ = State::NoDrive;
  } else {
    c_.view.MessageField(InsertCardText(c_.language));
    state_ = State::WaitingForCard;
  }
  c_.view.ShowOk(true);
  c_.view.ShowCancel(true);
}

void CardReaderWindow::Ok() {
  // OK checks the card only while the window waits for it. In NoDrive and CardChecked, OK closes
  // the window.
  if (state_ == State::WaitingForCard) {
    CheckCard();
  } else {
    Close();
  }
}

void CardReaderWindow::Cancel() {
  // After the check, Cancel does nothing. By then the button is hidden, so only OK can close the
  // window.
  if (state_ != State::CardChecked) Close();
}

void CardReaderWindow::CheckCard() {
  // The state changes before the check, so when no card was found the next OK closes the window
  // instead of checking again.
  state_ = State::CardChecked;
  c_.view.ShowCancel(false);
  c_.view.ShowOk(true);
  const std::string missing = MissingCardText(c_.language, c_.cardDirectory);
  if (!missing.empty()) {
    c_.view.MessageField(missing);
    return;
  }
  // Both buttons are hidden while the reading runs. Run may show them again for an invalid card.
  c_.view.ShowOk(false);
  c_.view.ShowCancel(false);
  c_.view.MessageField("");
  result_ = ML_Lese_CF(c_);
}

DownloadEnd CardReadEnd(const CardReadResult& result) {
  // The order sets the priority. A cancelled run with bad records is Cancelled, and an invalid or
  // mismatched card outranks a file fault. Bad records or times count only when nothing else went
  // wrong.
  if (result.cancelled) return DownloadEnd::Cancelled;
  if (!result.valid || result.configMismatch) return DownloadEnd::LoggerFailed;
  if (result.fileFault) return DownloadEnd::FileFault;
  if (result.badRecords != 0 || result.badTimes != 0) return DownloadEnd::BadRecords;
  return DownloadEnd::Complete;
}

}  // namespace kelmos
