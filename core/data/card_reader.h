#pragma once
// The card reader window MLREADCF ("Compact Flash Karte auslesen"): the card check, the
// station of the card, the conversion of the mean-value files (*.KMH) and precipitation
// event files (*.REW) into the two CSV files, and the erase question. The card reader is
// a mounted directory holding the folder KELMOS.
#include <filesystem>
#include <optional>
#include <string>

#include "base/front_end.h"
#include "base/runtime.h"
#include "data/csv_settings.h"
#include "data/download_end.h"
#include "model/workstation.h"

namespace kelmos {

class Language;
struct RecordStore;

// What the window shows besides message boxes. Every call has a do-nothing default.
class CardReaderView {
 public:
  virtual ~CardReaderView() = default;
  // The read-only message field.
  virtual void MessageField(const std::string& /*text*/) {}
  // "OK" and "Abbruch", each enabled and shown or disabled and hidden.
  virtual void ShowOk(bool /*shown*/) {}
  virtual void ShowCancel(bool /*shown*/) {}
  virtual void CloseWindow() {}
  // The save dialog for one of the two CSV files; nothing when it was cancelled.
  virtual std::optional<std::string> ChooseFile(FrontEnd& ui, WorkstationFile /*which*/, const FileRequest& request) {
    return ui.ChooseFile(request);
  }
  // The erase question at the end of a reading.
  virtual MsgAnswer AskErase(FrontEnd& ui, const MessageRequest& question) { return ui.ShowMessage(question); }
};

// What a reading needs. The card's station may become the current station: the
// workstation settings and the current definitions are changed and stored then.
struct CardReadContext {
  const Runtime& rt;
  const Language& language;
  RecordStore& store;
  WorkstationSettings& workstation;
  CurrentDefinitions& current;
  CsvSettings csv;
  std::filesystem::path workDir;  // KELMOS.WRK and SC.DAT
  CardReaderView& view;
  std::string cardDirectory;      // where the card is mounted: the workstation's, or one for this call
};

// The message of a card check that found no KELMOS/KELMOS.CFG in the card directory;
// empty when the card holds one.
std::string MissingCardText(const Language& language, const std::string& cardDirectory);

// How a reading ended.
struct CardReadResult {
  bool valid = false;           // KELMOS.CFG held a whole configuration image
  bool stationChanged = false;  // the card's station became the current station
  long meanRecords = 0;         // lines written to the mean-value file
  long eventRecords = 0;        // lines written to the event file
  long badRecords = 0;          // mean-value records skipped for their check byte
  long badTimes = 0;            // records skipped for a time stamp that is no date
  bool configMismatch = false;  // the card's channels differ from the stored station's: nothing converted
  bool fileFault = false;       // a card file or a CSV file could not be read or written
  bool cancelled = false;       // the cancel request stopped the conversion
  bool erased = false;          // the folder KELMOS was removed
};

// Reads the card: station, conversion, erase question, "Fertig!". The erase question is
// not asked after a cancel or a file fault, so data that did not reach a CSV file stays
// on the card.
CardReadResult ML_Lese_CF(CardReadContext& context);

// How a card reading ended, for exit codes and colours.
DownloadEnd CardReadEnd(const CardReadResult& result);

// The window's sequence of states and buttons.
class CardReaderWindow {
 public:
  enum class State { NoDrive = 1, WaitingForCard = 2, CardChecked = 3 };

  explicit CardReaderWindow(CardReadContext& context) : c_(context) {}

  // The one-shot timer 200 ms after the window opened.
  void StartTimer();
  void Ok();
  void Cancel();
  void Close() { c_.view.CloseWindow(); }

  State state() const { return state_; }
  // The result of the reading, once the card check ran it.
  const std::optional<CardReadResult>& result() const { return result_; }

 private:
  void CheckCard();

  CardReadContext& c_;
  State state_ = State::NoDrive;
  std::optional<CardReadResult> result_;
};

}  // namespace kelmos
