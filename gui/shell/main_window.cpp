/*
 * Builds the main window from the menu table and routes menu choices by id. BuildMenu creates one
 * action per table entry, keeps it in items_ under its id and connects each command item to a
 * lookup in commands_. Because of that lookup, SetCommand can bind or rebind an action at any time
 * after construction. Command items start disabled and only SetCommand enables them, while SetItem
 * and LocaliseMenu later change texts through the same id map.
 */
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "shell/backdrop.h"
#include "base/language.h"
#include "shell/menu_table.h"

namespace kelmos::gui {

namespace {

// Menu texts take '&' as a mnemonic mark; the program's captions mean the character.
QString MenuText(std::string_view caption) {
  // Doubling each ampersand keeps it literal: "A&B" becomes "A&&B" and is shown as A&B with no
  // mnemonic.
  return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())).replace(QLatin1Char('&'), "&&");
}

QFont StationLabelFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MLSTART"));
  resize(800, 560);
  auto* backdrop = new Backdrop(this);
  auto* layout = new QVBoxLayout(backdrop);
  stationLabel_ = new QLabel(backdrop);
  stationLabel_->setObjectName(QStringLiteral("lblStation"));
  stationLabel_->setFont(StationLabelFont());
  stationLabel_->setAlignment(Qt::AlignCenter);
  stationLabel_->setAutoFillBackground(true);
  stationLabel_->setMinimumWidth(360);
  stationLabel_->setContentsMargins(12, 4, 12, 4);
  layout->addSpacing(24);
  layout->addWidget(stationLabel_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  setCentralWidget(backdrop);
  BuildMenu();

  // With WindowShortcut the key combination fires anywhere in this window, not only in the focused
  // widget.
  auto* masterKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_F12), this);
  masterKey->setContext(Qt::WindowShortcut);
  connect(masterKey, &QShortcut::activated, this, &MainWindow::masterKeyPressed);
}

void MainWindow::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MLSTART_TOPMENU"));
  std::map<int, QMenu*> popups;
  for (const MenuItem& item : MenuTable()) {
    // Popups must appear in the table before their items; at() throws std::out_of_range for an
    // item whose popup id has not been seen yet. Popups themselves are always added to the menu
    // bar.
    QWidget* holder = item.popup == 0 ? static_cast<QWidget*>(bar) : popups.at(item.popup);
    QAction* action = nullptr;
    if (item.isPopup) {
      QMenu* menu = bar->addMenu(MenuText(item.caption));
      popups[item.id] = menu;
      action = menu->menuAction();
    } else {
      action = new QAction(MenuText(item.caption), holder);
      holder->addAction(action);
      action->setEnabled(false);  // until a command is registered
      const int id = item.id;
      // The lookup happens when the item is triggered, so an action registered or replaced after
      // BuildMenu is the one that runs. An id without an action does nothing.
      connect(action, &QAction::triggered, this, [this, id] {
        const auto found = commands_.find(id);
        if (found != commands_.end()) found->second();
      });
    }
    action->setObjectName(QStringLiteral("menu%1").arg(item.id));
    action->setData(item.id);
    // Popups also enter items_ through their menu actions, so SetItem and LocaliseMenu reach the
    // top-level titles too.
    items_[item.id] = action;
  }
}

QAction* MainWindow::Item(int id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

void MainWindow::SetStationLabel(const QString& text, const QColor& foreground, const QColor& background) {
  QPalette palette = stationLabel_->palette();
  palette.setColor(QPalette::WindowText, foreground);
  palette.setColor(QPalette::Window, background);
  stationLabel_->setPalette(palette);
  stationLabel_->setText(text);
}

void MainWindow::SetCommand(int id, std::function<void()> action) {
  commands_[id] = std::move(action);
  // Enabling happens only here. SetItem can later disable an item whose command is still
  // registered.
  if (QAction* item = Item(id)) item->setEnabled(true);
}

void MainWindow::SetItem(int id, const QString& text, bool enabled) {
  if (QAction* item = Item(id)) {
    item->setText(text);
    item->setEnabled(enabled);
  }
}

void MainWindow::LocaliseMenu(const Language& language) {
  // The built-in captions are German, so nothing is looked up when the language is German.
  if (language.IsGerman()) return;
  for (const MenuItem& item : MenuTable()) {
    // Items with an empty key, such as the three "---" entries, keep whatever text they currently
    // have.
    if (item.key.empty()) continue;
    if (QAction* action = Item(item.id)) action->setText(MenuText(language.Caption(kMenuSection, item.key, item.caption)));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  emit closeRequested();
  // The event is accepted after the signal in every case, so a slot connected to closeRequested
  // cannot keep the window open through this event.
  event->accept();
}

}  // namespace kelmos::gui
