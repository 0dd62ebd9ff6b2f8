/*
 * Builds the identity dialog, moves its entries to and from an IdentityForm, and runs each
 * exchange with the logger through MLIDENTITAET_SendIdentity or MLIDENTITAET_FetchIdentity. Form
 * reads the controls into a form and Show writes one back. Send hands Form's result to the
 * exchange and then focuses the field the outcome names, while Fetch fills a copy of the current
 * entries and shows it. Run keeps two exchanges from overlapping, and closeEvent and reject turn a
 * close during an exchange into a cancel request.
 */
#include "maintenance/identity_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/runtime.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "kit/edits.h"
#include "maintenance/maintenance_dialogs.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {

namespace {

using kelmos::IdentityField;

// The date fields are numbered by their IdentityField value, so Day to Second must be 0 to 5, in
// the order of kNames below.
constexpr std::size_t Index(IdentityField field) { return static_cast<std::size_t>(field); }

QLabel* Label(QWidget* parent, const char* text, QWidget* field) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  NameByLabel(label, field);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  NameByCaption(button);
  return button;
}

// A row of date or time fields, each named for a screen reader.
QHBoxLayout* FieldRow(QWidget* parent, std::array<QLineEdit*, 6>& fields, std::initializer_list<IdentityField> which,
                      const char* separator) {
  // Indexed by IdentityField, like fields; kSpoken holds the name a screen reader says for each
  // field.
  static const char* const kNames[] = {"txtDay", "txtMonth", "txtYear", "txtHour", "txtMinute", "txtSecond"};
  static const char* const kSpoken[] = {"Tag", "Monat", "Jahr", "Stunde", "Minute", "Sekunde"};
  auto* row = new QHBoxLayout;
  bool first = true;
  for (const IdentityField field : which) {
    // A separator goes between fields but not before the first, so the date row reads day . month
    // . year.
    if (!first) row->addWidget(new QLabel(QString::fromLatin1(separator), parent));
    first = false;
    const std::size_t i = Index(field);
    // Years take four digits and every other field two.
    fields[i] = DigitsEdit(parent, kNames[i], field == IdentityField::Year ? 4 : 2);
    NameControl(fields[i], QString::fromUtf8(kSpoken[i]));
    row->addWidget(fields[i]);
  }
  row->addStretch();
  return row;
}

}  // namespace

IdentityDialog::IdentityDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
    : QDialog(parent), rt_(rt), app_(app) {
  setObjectName(QStringLiteral("MLIDENTITAET"));
  setWindowTitle(QStringLiteral("Einstellung Identitaet"));

  article_ = new QComboBox(this);
  article_->setObjectName(QStringLiteral("cboArticle"));
  for (const std::string_view number : kelmos::kIdentityArticleNumbers) article_->addItem(ToQString(number));
  // Every character the record can hold is one UTF-16 unit, so the lengths count characters.
  serial_ = TextEdit(this, "txtSerial", static_cast<int>(kelmos::kIdentitySerialLength));
  comment_ = TextEdit(this, "txtComment", static_cast<int>(kelmos::kIdentityCommentLength));
  port_ = new QComboBox(this);
  port_->setObjectName(QStringLiteral("cboComPort"));
  // Each item carries its port number as data, so Form and Show find it by number rather than by
  // position: "COM3:" has data 3.
  for (int n = 1; n <= kelmos::kIdentityComPorts; ++n) port_->addItem(QStringLiteral("COM%1:").arg(n), n);
  baud_ = new QComboBox(this);
  baud_->setObjectName(QStringLiteral("cboBaud"));
  for (const int rate : kelmos::kIdentityBaudRates) baud_->addItem(QString::number(rate), rate);

  auto* commissioning = new QGroupBox(QStringLiteral("Inbetriebnahme"), this);
  commissioning->setObjectName(QStringLiteral("Frame1"));
  auto* dates = new QFormLayout(commissioning);
  dates->addRow(new QLabel(QStringLiteral("Datum:"), commissioning),
                FieldRow(commissioning, date_, {IdentityField::Day, IdentityField::Month, IdentityField::Year}, "."));
  dates->addRow(
      new QLabel(QStringLiteral("Zeit:"), commissioning),
      FieldRow(commissioning, date_, {IdentityField::Hour, IdentityField::Minute, IdentityField::Second}, ":"));

  auto* fields = new QFormLayout;
  fields->addRow(Label(this, "Artikelnummer:", article_), article_);
  fields->addRow(Label(this, "Seriennummer:", serial_), serial_);
  fields->addRow(commissioning);
  fields->addRow(Label(this, "Kommentar:", comment_), comment_);
  fields->addRow(Label(this, "Com-Port:", port_), port_);
  fields->addRow(Label(this, "Baudrate:", baud_), baud_);

  send_ = Button(this, "cmdSendID", "ID senden");
  fetch_ = Button(this, "cmdGetID", "ID abrufen");
  auto* close = Button(this, "cmdClose", "Schließen");
  connect(send_, &QPushButton::clicked, this, &IdentityDialog::Send);
  connect(fetch_, &QPushButton::clicked, this, &IdentityDialog::Fetch);
  connect(close, &QPushButton::clicked, this, &IdentityDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(send_);
  buttons->addWidget(fetch_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  // Starts from a fresh form for the current time, before any exchange.
  Show(kelmos::NewIdentityForm(rt_.clock.Now()));
  InstallContextHelp(this, app_);
}

kelmos::IdentityForm IdentityDialog::Form() const {
  kelmos::IdentityForm form;
  form.article = article_->currentIndex();
  form.serialNumber = ToUtf8(serial_->text());
  // Entry i of dateFields is the field whose IdentityField value is i.
  for (std::size_t i = 0; i < date_.size(); ++i) form.dateFields[i] = ToUtf8(date_[i]->text());
  form.comment = ToUtf8(comment_->text());
  form.comPort = port_->currentData().toInt();
  form.baud = baud_->currentData().toInt();
  return form;
}

void IdentityDialog::Show(const kelmos::IdentityForm& form) {
  article_->setCurrentIndex(form.article);
  serial_->setText(ToQString(form.serialNumber));
  for (std::size_t i = 0; i < date_.size(); ++i) date_[i]->setText(ToQString(form.dateFields[i]));
  comment_->setText(ToQString(form.comment));
  // findData gives -1 for a port that is not in the list, which leaves the combo box with no
  // selection.
  port_->setCurrentIndex(port_->findData(form.comPort));
  baud_->setCurrentIndex(baud_->findData(form.baud));
}

template <typename Exchange>
void IdentityDialog::Run(Exchange exchange) {
  // A request that comes while an exchange is running is ignored.
  if (running_) return;
  running_ = true;
  {
    // The busy frame is scoped to this block, so it ends before running_ is cleared.
    BusyFrame busy(nullptr, {send_, fetch_});
    busy.Start(0);
    exchange();
  }
  running_ = false;
}

void IdentityDialog::Send() {
  kelmos::IdentityOutcome outcome;
  Run([&] { outcome = kelmos::MLIDENTITAET_SendIdentity(rt_, app_.language, Form()); });
  // None means no field needs correcting.
  if (outcome.focus == IdentityField::None) return;
  // Serial and comment have their own edits; any other field is taken as a date or time field and
  // looked up in date_ by its value.
  QLineEdit* field = outcome.focus == IdentityField::Serial    ? serial_
                     : outcome.focus == IdentityField::Comment ? comment_
                                                               : date_[Index(outcome.focus)];
  field->setFocus();
  // Selecting the text lets the user type the corrected value straight over it.
  field->selectAll();
}

void IdentityDialog::Fetch() {
  // The fetch receives the current entries, port and baud among them, and whatever it leaves in
  // the form is shown afterwards.
  kelmos::IdentityForm form = Form();
  Run([&] { kelmos::MLIDENTITAET_FetchIdentity(rt_, app_.language, form); });
  Show(form);
}

void IdentityDialog::closeEvent(QCloseEvent* event) {
  // The window stays open; closing it again after the exchange has returned goes through.
  if (running_) {
    rt_.flags.CancelRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape and "Schließen" both end up here; during an exchange they only set the cancel flag.
void IdentityDialog::reject() {
  if (running_) {
    rt_.flags.CancelRequested = true;
    return;
  }
  QDialog::reject();
}

// Always 0, because the dialog has no accepting button and ends only by being closed.
int RunIdentityDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  IdentityDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
