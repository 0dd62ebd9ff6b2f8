#pragma once
// MLREADCF "Compact Flash Karte auslesen": the card reader window. Its states, buttons and
// the reading itself are the core's CardReaderWindow; this form shows the message field and
// the buttons, asks for the two CSV files and offers the mounted removable media while no
// card directory has been chosen.
#include <optional>
#include <string>
#include <vector>

#include "data/card_reader.h"
#include "exchange/file_chooser.h"
#include "readout/readout_dialog.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelmos {
struct AppState;
}

namespace kelmos::gui {

class CardReaderDialog : public ReadoutDialog, private kelmos::CardReaderView {
  Q_OBJECT
 public:
  // mountedMedia: the media offered without a card directory; by default those mounted now.
  CardReaderDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile = {},
                   std::optional<std::vector<std::string>> mountedMedia = std::nullopt);

  const kelmos::CardReaderWindow& window() const { return window_; }

 protected:
  // 1 for a window that converted the card, else 0.
  void Finish() override { CloseWindow(); }

 private:
  // The one-shot start 200 ms after opening.
  void Start();
  void Ok();
  void UseMedium(int index);

  void MessageField(const std::string& text) override;
  void ShowOk(bool shown) override;
  void ShowCancel(bool shown) override;
  void CloseWindow() override;
  std::optional<std::string> ChooseFile(kelmos::FrontEnd& ui, kelmos::WorkstationFile which,
                                        const kelmos::FileRequest& request) override;

  FileChooser chooseFile_;
  std::vector<std::string> media_;
  kelmos::CardReadContext context_;
  kelmos::CardReaderWindow window_;
  QPlainTextEdit* info_;
  QLabel* mediaLabel_;
  QComboBox* mediaList_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace kelmos::gui
