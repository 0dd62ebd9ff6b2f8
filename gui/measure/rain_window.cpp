/*
 * Builds the precipitation-event download window: two month lists filled from one list made from
 * the runtime clock, one for the start month and one for the end month. Request passes both chosen
 * month texts, the workstation's REW file name and a callback that updates the shown file name
 * into MLREW_CMDSTART_BN_CLICKED, and runs it through RunDownload. The busy frame has no progress
 * bar; it only holds the request button during the run. It starts after the save dialog has been
 * answered. The outcome then decides whether focus returns to the start month or the window
 * closes.
 */
#include "measure/rain_window.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "base/bytes.h"
#include "data/rain_download.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "shell/app_state.h"
#include "ui/form_text.h"

namespace kelmos::gui {

namespace {

// Form section for captions; also handed to DownloadWindow.
constexpr const char* kSection = "MLREW";

// A group with a list of the last twelve months, the current one chosen.
QGroupBox* MonthGroup(QWidget* parent, const kelmos::Language& language, const char* frameKey, const char* german,
                      const char* listName, const std::vector<std::string>& months, QComboBox*& list) {
  auto* group = new QGroupBox(FormCaption(language, kSection, frameKey, german), parent);
  group->setObjectName(QString::fromLatin1(frameKey));
  // list is an out-parameter, so the caller's member pointer is set while the group is built.
  list = new QComboBox(group);
  list->setObjectName(QString::fromLatin1(listName));
  for (const std::string& month : months) list->addItem(ToQString(month));
  // Selects the first entry of months.
  list->setCurrentIndex(0);
  // The accessible name is the group's caption, since the list has no label of its own.
  NameControl(list, group->title());
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(list);
  return group;
}

}  // namespace

RainWindow::RainWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile)
    : DownloadWindow(parent, rt, app, {kSection, "Niederschlag Einzelwerte", kPrecipitationHelpContext},
                     std::move(chooseFile)) {
  // Both lists get the same month list.
  const std::vector<std::string> months = kelmos::RainMonthList(rt.clock.Now());
  auto* lists = new QHBoxLayout;
  lists->addWidget(MonthGroup(this, app.language, "Frame1", "Startmonat", "cboStart", months, startMonth_));
  lists->addWidget(MonthGroup(this, app.language, "Frame2", "Endmonat", "cboEnd", months, endMonth_));
  Body()->addLayout(lists);
}

void RainWindow::Request() {
  kelmos::AppState& state = app();
  // Starts as Busy, so a run that never reaches the start routine neither moves focus nor closes
  // the window.
  kelmos::RainStartOutcome outcome = kelmos::RainStartOutcome::Busy;
  // No progress bar is passed.
  BusyFrame busy(nullptr, {requestButton()});
  RunDownload([&](const kelmos::Runtime& rt) {
    // The months go in as the shown texts. The last callback lets the download put the file name
    // it writes into the window.
    kelmos::RainDownloadContext context{rt,
                                        state.language,
                                        state.current.station,
                                        state.current.modem,
                                        state.csv,
                                        kelmos::TrimBlanks(state.workstation.record.RewFileName()),
                                        std::filesystem::current_path(),
                                        ToUtf8(startMonth_->currentText()),
                                        ToUtf8(endMonth_->currentText()),
                                        [this](const std::string& name) { ShowFileName(name); }};
    outcome = kelmos::MLREW_CMDSTART_BN_CLICKED(context, [&]() -> std::optional<std::string> {
      const std::optional<std::string> chosen =
          ChooseDownloadFile(kelmos::RainFileRequest(kelmos::TrimBlanks(state.workstation.record.RewFileName())),
                             kelmos::WorkstationFile::PrecipitationEvents);
      // Started with 0 only once a file was chosen.
      busy.Start(0);
      return chosen;
    });
  });
  busy.End();
  // An end month before the start month sends focus back to the start list.
  if (outcome == kelmos::RainStartOutcome::EndBeforeStart) startMonth_->setFocus();
  // A failed port closes the window as rejected.
  if (outcome == kelmos::RainStartOutcome::PortFailed) done(QDialog::Rejected);
}

// Returns 1 whatever the dialog result.
int RunRainWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  RainWindow window(parent, rt, app);
  window.exec();
  return 1;
}

}  // namespace kelmos::gui
