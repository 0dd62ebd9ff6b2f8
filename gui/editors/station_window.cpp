/*
 * Hosts the station editor in a modal dialog. It holds a name line with the chooser, two lock
 * buttons and a saving label, a button row with a progress bar, and five tab pages built in the
 * order of kStationTabs. Each button, lock click, station pick and logger transfer runs inside
 * Run. Run reads every page and the typed new name into the editor, makes the call, then redraws
 * the name line, pages, alarm tab caption, protection state and progress frame. The editor reports
 * progress on its own through frameChanged, and closing goes through the editor's Close.
 */
#include "editors/station_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/language.h"
#include "data/critical_check.h"
#include "editors/alarm_page.h"
#include "editors/communication_page.h"
#include "editors/general_page.h"
#include "editors/measuring_pages.h"
#include "editors/sheet_preview.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "kit/copy_dialog.h"
#include "kit/name_chooser.h"
#include "model/editor_captions.h"
#include "model/editor_support.h"
#include "model/retrieval.h"
#include "model/transfer.h"
#include "shell/app_state.h"
#include "shell/port_list.h"
#include "shell/print_sheets.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

constexpr std::string_view kSection = "MLSTATION";
// Index of the alarm page both in pages_ and among the tabs; its caption is replaced from the form
// on each redraw.
constexpr int kAlarmPage = 4;

// A lock drawn as a body and its shackle, open or closed.
QIcon LockIcon(bool closed) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(closed ? QColor(160, 0, 0) : QColor(0, 120, 0), 3));
  // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse. The
  // closed shackle sits 3 pixels lower so both legs meet the body at y 15. The open shackle is
  // raised, and only its left leg reaches down.
  painter.drawArc(QRect(9, closed ? 3 : 0, 14, 18), 0, 180 * 16);
  painter.drawLine(9, closed ? 12 : 9, 9, 15);
  if (closed) painter.drawLine(23, 12, 23, 15);
  painter.fillRect(QRect(5, 15, 22, 15), closed ? QColor(160, 0, 0) : QColor(0, 120, 0));
  return QIcon(pixmap);
}

// The "Com-Port:" entries: the PC's ports as the port discovery lists them.
std::vector<kelmos::PortChoice> PortChoices() {
  const kelmos::PortList ports = kelmos::BuildPortList();
  const std::vector<std::string> texts = ports.ListTexts();
  std::vector<kelmos::PortChoice> choices;
  // Texts and PortTable entries pair by index; at() throws if the table is shorter than the text
  // list.
  for (std::size_t i = 0; i < texts.size(); ++i) choices.push_back({ports.PortTable.at(i).number, texts[i]});
  return choices;
}

}  // namespace

StationEditorWindow::StationEditorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
    : QDialog(parent), rt_(rt), app_(app) {
  // One port list feeds both the editor and the general page, so both see the same entries in the
  // same order.
  const std::vector<kelmos::PortChoice> ports = PortChoices();
  editor_ = std::make_unique<kelmos::StationEditor>(kelmos::StationEditorContext{
      rt, *app.store, app.language, app.vocabulary, sensors_, app.workstation, app.current, ".", ports});
  setObjectName(QStringLiteral("MLSTATION"));
  setWindowTitle(FormCaption(app.language, kSection, "Title", "Station konfigurieren"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildNameLine());
  layout->addWidget(BuildButtons());
  auto* tabs = BuildPages();
  layout->addWidget(tabs, 1);
  pages_[0] = new GeneralPage(*this, ports, tabs);
  pages_[1] = new CommunicationPage(*this, tabs);
  pages_[2] = NewChannelPage(*this, tabs);
  pages_[3] = NewVirtualPage(*this, tabs);
  pages_[kAlarmPage] = new AlarmPage(*this, tabs);
  // Fails the build if the caption list and the page array differ in length, since the loop below
  // indexes both by i.
  static_assert(std::size(kelmos::captions::kStationTabs) == std::tuple_size_v<decltype(pages_)>);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    tabs->addTab(pages_[i], FormCaption(app.language, kelmos::captions::kStationTabs[i]));
  }
  // Kept before any redraw changes the alarm tab's text, so it holds the page's own caption.
  alarmPageName_ = SpokenText(tabs->tabText(kAlarmPage));
  Connect();
  InstallContextHelp(this, app_);
  app_.HelpContext = kStationHelpContext;
  // Opened last, after Connect, so the editor's frameChanged callback is already hooked when Open
  // runs.
  OpenEditor();
}

StationEditorWindow::~StationEditorWindow() {
  // The pages go while the window is whole: a focus change on the way runs no command.
  running_ = true;
  // Drops the editor's callback into ShowFrame, which would reach widgets being destroyed.
  editor_->frameChanged = nullptr;
  delete tabs_;
}

void StationEditorWindow::BindHelp(QWidget* dialog, int context) {
  InstallContextHelp(dialog, app_);
  const int previous = app_.HelpContext;
  app_.HelpContext = context;
  // The previous context comes back when the dialog is destroyed, so nested dialogs restore their
  // contexts in reverse order.
  connect(dialog, &QObject::destroyed, this, [this, previous] { app_.HelpContext = previous; });
}

const kelmos::Language& StationEditorWindow::language() const { return app_.language; }

QWidget* StationEditorWindow::BuildNameLine() {
  auto* line = new QWidget(this);
  chooser_ = new NameChooser(line, FormCaption(app_.language, kelmos::captions::kStationName),
                             FormCaption(app_.language, kSection, "lblNeu", "Neu"),
                             static_cast<int>(kelmos::kStationNameInput));
  closedLock_ = new QToolButton(line);
  closedLock_->setObjectName(QStringLiteral("imgLockClosed"));
  closedLock_->setIcon(LockIcon(true));
  NameControl(closedLock_,
              FormCaption(app_.language, kSection, "imgLockClosed", "Schreibschutz entfernen"));
  openLock_ = new QToolButton(line);
  openLock_->setObjectName(QStringLiteral("imgLockOpen"));
  openLock_->setIcon(LockIcon(false));
  NameControl(openLock_, FormCaption(app_.language, kSection, "imgLockOpen", "Schreibschutz setzen"));
  // Only the open lock shows until ShowProtection sets both from the form.
  closedLock_->hide();
  saving_ = new QLabel(FormCaption(app_.language, kSection, "lblSave", "Speichern ...."), line);
  saving_->setObjectName(QStringLiteral("lblSave"));
  saving_->hide();
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chooser_, 1);
  layout->addWidget(closedLock_);
  layout->addWidget(openLock_);
  layout->addWidget(saving_);
  return line;
}

QWidget* StationEditorWindow::BuildButtons() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto button = [&](QPushButton*& target, const char* name, std::string_view key, const char* german) {
    target = new QPushButton(ButtonCaption(app_.language, key, german), row);
    target->setObjectName(QString::fromLatin1(name));
    target->setAutoDefault(false);
    layout->addWidget(target);
  };
  button(buttons_.close, "cmdClose", "cmdClose", "Schließen");
  button(buttons_.save, "cmdSave", "cmdSave", "Speichern");
  button(buttons_.erase, "cmdErase", "cmdErase", "Löschen");
  button(buttons_.copy, "cmdCopy", "cmdCopy", "Kopieren");
  button(buttons_.create, "cmdNew", "cmdNew", "Neu");
  button(buttons_.print, "cmdPrint", "cmdPrint", "Drucken");
  button(buttons_.request, "cmdRequest_CFG", "cmdRequest_CFG ", "CFG abrufen");
  button(buttons_.send, "cmdSend_CFG", "cmdSend_CFG", "CFG senden");
  button(buttons_.identify, "cmdID", "cmdID", "ID ?");
  progress_ = new QProgressBar(row);
  progress_->setObjectName(QStringLiteral("progressBar"));
  progress_->hide();
  progress_->setEnabled(false);
  layout->addWidget(progress_, 1);
  // saving_ already exists because BuildNameLine runs first. The close button and the pages are
  // not in the list handed to BusyFrame.
  frame_ = std::make_unique<BusyFrame>(
      progress_, std::vector<QWidget*>{saving_, buttons_.copy, buttons_.print, buttons_.erase, buttons_.create,
                                       buttons_.request, buttons_.save, buttons_.send, buttons_.identify});
  return row;
}

QTabWidget* StationEditorWindow::BuildPages() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabStation"));
  return tabs_;
}

void StationEditorWindow::Connect() {
  kelmos::StationEditor& e = *editor_;
  const auto command = [this](QAbstractButton* control, std::function<void()> action) {
    connect(control, &QAbstractButton::clicked, this, [this, action] { Run(action); });
  };
  command(buttons_.save, [&e] { e.Save(); });
  command(buttons_.erase, [&e] { e.Erase(); });
  command(buttons_.create, [&e] { e.New(); });
  command(closedLock_, [&e] { e.ClickLock(); });
  command(openLock_, [&e] { e.ClickLock(); });
  // Copy and print also go through Run, so the pages are read into the editor before they start
  // and redrawn after their dialogs close.
  connect(buttons_.copy, &QPushButton::clicked, this, [this] { Run([this] { CopyStation(); }); });
  connect(buttons_.print, &QPushButton::clicked, this, [this] { Run([this] { PrintStation(); }); });
  // Goes to the overridden reject, which asks the editor before closing.
  connect(buttons_.close, &QPushButton::clicked, this, &StationEditorWindow::reject);
  connect(buttons_.send, &QPushButton::clicked, this, [this] {
    RunTransfer([this](kelmos::TransferContext& context) {
      // The shared sensors_ list, which both the editor and the transfer context refer to, is
      // reloaded from the store before the configuration is sent.
      kelmos::Load_All_Sensors(*app_.store, sensors_);
      kelmos::SendConfiguration(context, *editor_);
    });
  });
  connect(buttons_.request, &QPushButton::clicked, this, [this] {
    RunTransfer([this](kelmos::TransferContext& context) {
      kelmos::RetrieveConfiguration(context, *editor_, *app_.store);
    });
  });
  connect(buttons_.identify, &QPushButton::clicked, this, [this] {
    RunTransfer([this](kelmos::TransferContext& context) { kelmos::IdentifyLogger(context, *editor_); });
  });
  chooser_->picked = [this] {
    const int position = chooser_->list()->currentIndex();
    Run([this, position] { editor_->PickStation(position); });
  };
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int index) { app_.HelpContext = kStationHelpContext + index; });
  editor_->frameChanged = [this] { ShowFrame(); };
}

void StationEditorWindow::OpenEditor() {
  // Open runs under the guard without checking it, so signals from the first ShowPages start no
  // command.
  const kelmos::BusyGuard running(running_);
  editor_->Open();
  ShowPages();
}

void StationEditorWindow::Run(const std::function<void()>& command) {
  const kelmos::BusyGuard running(running_);
  if (!running.Taken()) return;
  ReadPages();
  command();
  ShowPages();
}

void StationEditorWindow::ReadPages() {
  for (StationPage* page : pages_) page->ReadForm();
  editor_->newName = ToUtf8(chooser_->newName()->text());
}

void StationEditorWindow::ShowPages() {
  ShowNameLine();
  for (StationPage* page : pages_) page->ShowForm();
  // The alarm tab's caption comes from the form on every redraw, so the editor decides what the
  // tab reads.
  const QString alarmCaption = ToQString(editor_->form.alarm.caption);
  tabs_->setTabText(kAlarmPage, alarmCaption);
  // The hidden page's tab shows " --- "; a screen reader names it by the page it stands for.
  tabs_->tabBar()->setAccessibleTabName(kAlarmPage, SpokenText(alarmCaption) == alarmPageName_ ? QString() : alarmPageName_);
  ShowProtection();
  ShowFrame();
  switch (editor_->focus) {
    case kelmos::EditorFocus::NameEdit: chooser_->newName()->setFocus(); break;
    case kelmos::EditorFocus::StationList: chooser_->list()->setFocus(); break;
    case kelmos::EditorFocus::Unchanged: break;
  }
  editor_->focus = kelmos::EditorFocus::Unchanged;
}

void StationEditorWindow::ShowNameLine() {
  const kelmos::StationEditor& e = *editor_;
  chooser_->ShowState(e.stationNames, e.stationPosition, e.newMode);
}

void StationEditorWindow::ShowProtection() {
  const kelmos::ProtectionControls& p = editor_->form.protection;
  closedLock_->setVisible(p.closedLockShown);
  openLock_->setVisible(p.openLockShown);
  // One flag enables or disables all five pages together; the buttons each get their own flag.
  for (StationPage* page : pages_) page->setEnabled(p.pagesEnabled);
  buttons_.send->setEnabled(p.sendEnabled);
  buttons_.request->setEnabled(p.requestEnabled);
  buttons_.erase->setEnabled(p.eraseEnabled);
  buttons_.save->setEnabled(p.saveEnabled);
}

void StationEditorWindow::ShowFrame() {
  const kelmos::StationForm& form = editor_->form;
  // A positive maximum starts the frame once and then only moves it; for example, maximum 10 with
  // progress 3 shows 3 of 10. A zero maximum ends a running frame.
  if (form.progressMaximum > 0) {
    if (!frame_->Running()) frame_->Start(form.progressMaximum);
    frame_->Progress(form.progress);
  } else if (frame_->Running()) {
    frame_->End();
  }
  saving_->setVisible(form.savingShown);
}

void StationEditorWindow::CopyStation() {
  kelmos::StationEditor& e = *editor_;
  e.Copy();
  if (!e.copyDialog) return;
  CopyRequest request{"MLSTATIONCOPY", ToQString(e.copyDialog->source), ToQString(e.copyDialog->target),
                      static_cast<int>(kelmos::kStationNameInput), [&e](const QString& target) {
                        if (e.copyDialog) e.copyDialog->target = ToUtf8(target);
                        return e.CopyOk();
                      }};
  CopyDialog dialog(this, app_.language, std::move(request));
  // Any close other than acceptance cancels the pending copy in the editor.
  if (dialog.exec() != QDialog::Accepted) e.CopyCancel();
}

void StationEditorWindow::PrintStation() {
  const kelmos::StationRecord station = editor_->SheetStation();
  const kelmos::SheetContext context{app_.language, app_.vocabulary, rt_.debug, rt_.clock.Now()};
  // The sheet is given a sensor lookup built from the store along with the station record.
  const kelmos::SensorLookup sensors = kelmos::StoreSensorLookup(*app_.store);
  ShowSheetPreview(this, [&](kelmos::PrintDocument& doc) { kelmos::Do_STAT_Print(doc, station, context, sensors); });
}

void StationEditorWindow::RunTransfer(const std::function<void(kelmos::TransferContext&)>& transfer) {
  // transfer is captured by reference; Run calls it before returning, so the reference stays
  // valid.
  Run([this, &transfer] {
    kelmos::TransferContext context{rt_,
                                    app_.language,
                                    sensors_,
                                    app_.current.station,
                                    app_.current.modem,
                                    [&language = app_.language](const kelmos::Runtime& rt, kelmos::CommSettings& cs) {
                                      return kelmos::ML_Check_KELMOS_MsgBox(rt, cs, language);
                                    }};
    transfer(context);
  });
}

void StationEditorWindow::reject() {
  // Esc, the window's close button and Schließen all end here; the dialog stays open while Close
  // returns false.
  if (editor_->Close()) QDialog::reject();
}

int RunStationWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  if (app.store == nullptr) return 0;
  StationEditorWindow window(parent, rt, app);
  window.exec();
  // Returns 1 however the window closed; only a missing store gives 0.
  return 1;
}

}  // namespace kelmos::gui
