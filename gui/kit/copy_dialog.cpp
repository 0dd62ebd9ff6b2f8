/*
 * Builds the copy dialog from a CopyRequest. Captions come from the request's language section,
 * with German text as the fallback. The target edit starts with the proposed name cut to
 * maxLength. OK hands the trimmed name to the request's copy callback, whose answer decides
 * whether the dialog closes.
 */
#include "kit/copy_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "kit/accessible.h"
#include "kit/edits.h"
#include "ui/form_text.h"

namespace kelmos::gui {

CopyDialog::CopyDialog(QWidget* parent, const kelmos::Language& language, CopyRequest request)
    : QDialog(parent), request_(std::move(request)) {
  setObjectName(QString::fromLatin1(request_.section.data(), static_cast<qsizetype>(request_.section.size())));
  setWindowTitle(FormCaption(language, request_.section, "Title", "Datensatz kopieren"));
  auto* fromLabel = new QLabel(FormCaption(language, request_.section, "Label1", "Kopiere: "), this);
  auto* source = new QLabel(request_.source, this);
  source->setObjectName(QStringLiteral("lblSource"));
  // The source label is read together with its caption as one name. For example, "Kopiere: " and
  // "Station 1" give "Kopiere Station 1", since SpokenText drops the colon and the trailing blank.
  source->setAccessibleName(SpokenText(fromLabel->text()) + QLatin1Char(' ') + request_.source);
  auto* toLabel = new QLabel(FormCaption(language, request_.section, "Label2", "nach:"), this);
  target_ = TextEdit(this, "txtTarget", request_.maxLength);
  // The proposal is cut to maxLength characters, the same limit the edit enforces.
  target_->setText(request_.proposedTarget.left(request_.maxLength));
  // Wide enough for a name of full length, so the proposed "Kopie ..." is seen whole.
  target_->setMinimumWidth(target_->fontMetrics().averageCharWidth() * (request_.maxLength + 2));
  NameByLabel(toLabel, target_);

  auto* ok = new QPushButton(ButtonCaption(language, "cmdOK", "OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(ButtonCaption(language, "cmdCancel", "Abbruch"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(ok, &QPushButton::clicked, this, &CopyDialog::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(fromLabel, 0, 0);
  layout->addWidget(source, 0, 1);
  layout->addWidget(toLabel, 1, 0);
  layout->addWidget(target_, 1, 1);
  layout->addWidget(ok, 2, 0);
  layout->addWidget(cancel, 2, 1, Qt::AlignRight);
}

void CopyDialog::Ok() {
  const QString name = target_->text().trimmed();
  // An empty or all-blank target keeps the dialog open, and copy is not called.
  if (name.isEmpty()) return;
  // A missing callback or a false result leaves the dialog open with the typed name still in the
  // field.
  if (request_.copy && request_.copy(name)) accept();
}

}  // namespace kelmos::gui
