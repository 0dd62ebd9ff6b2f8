/*
 * Builds the virtual channel page as a grid: a header row with three captions, then one row per
 * virtual channel holding its caption, a framed label for the channel's name and a ">>>" button.
 * ShowForm copies the names from the editor's form into the labels, and the page never writes them
 * back. A button click asks the editor, inside the commands' Run, for the dialog state of that
 * channel, and runs the virtual sensor dialog only when a state came back.
 */
#include "editors/virtual_page_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "editors/virtual_sensor_dialog.h"
#include "kit/accessible.h"
#include "model/editor_captions.h"
#include "model/station_editor.h"
#include "model/virtual_channels.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {

constexpr const char* kSection = "MLVIRTUELL";

}  // namespace

VirtualPageWidget::VirtualPageWidget(StationCommands& commands, QWidget* parent)
    : StationPage(parent), commands_(commands) {
  const kelmos::Language& language = commands.language();
  setObjectName(QStringLiteral("MLVIRTUELL"));
  auto* grid = new QGridLayout(this);
  const kelmos::CaptionKey headers[] = {kelmos::captions::kVirtualChannelColumn, kelmos::captions::kVirtualSensorColumn,
                                         kelmos::captions::kVirtualSettingsColumn};
  for (int column = 0; column < 3; ++column) {
    const kelmos::CaptionKey& caption = headers[column];
    auto* header = new QLabel(FormCaption(language, caption), this);
    // The header's object name is built from the key's data and size, so the key need not end in a
    // null.
    header->setObjectName(QString::fromLatin1(caption.key.data(), static_cast<qsizetype>(caption.key.size())));
    grid->addWidget(header, 0, column);
  }
  const QString spokenName = FormCaption(language, kSection, "spkName", "Virtueller Kanal %1");
  const QString spokenEdit = FormCaption(language, kSection, "spkEdit", "Virtueller Kanal %1 bearbeiten");
  // Grid row 0 holds the headers, so channel j sits in row j + 1; the spoken names count from 1,
  // so channel 0 is announced as "Virtueller Kanal 1".
  for (int j = 0; j < kelmos::kVirtualChannels; ++j) {
    const int row = j + 1;
    grid->addWidget(new QLabel(ToQString(kelmos::VirtualRowCaption(j)), this), row, 0);
    QLabel* name = names_[static_cast<std::size_t>(j)] = new QLabel(this);
    name->setObjectName(QStringLiteral("lblName_%1").arg(j));
    name->setFrameShape(QFrame::StyledPanel);
    // Keeps the name label at least 32 average characters wide, even while it is empty.
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 32);
    NameControl(name, spokenName.arg(j + 1));
    grid->addWidget(name, row, 1);
    auto* edit = new QPushButton(QStringLiteral(">>>"), this);
    edit->setObjectName(QStringLiteral("cmdVirtual_%1").arg(j));
    NameControl(edit, spokenEdit.arg(j + 1));
    grid->addWidget(edit, row, 2);
    // j is captured by value, so each button opens its own channel.
    connect(edit, &QPushButton::clicked, this, [this, j] { OpenVirtual(j); });
  }
  // The stretch row below the last channel and the stretch column right of the buttons keep the
  // rows packed at the top left.
  grid->setRowStretch(kelmos::kVirtualChannels + 1, 1);
  grid->setColumnStretch(3, 1);
}

void VirtualPageWidget::ShowForm() {
  const kelmos::VirtualPage& page = commands_.editor().form.virtuals;
  // page.names is read by the same index as names_, so it needs at least kVirtualChannels entries.
  for (std::size_t j = 0; j < names_.size(); ++j) names_[j]->setText(ToQString(page.names[j]));
}

void VirtualPageWidget::OpenVirtual(int index) {
  std::optional<kelmos::VirtualDialog> dialog;
  // dialog is filled only inside the command; if it stays empty, no dialog opens.
  commands_.Run([&] { dialog = commands_.editor().OpenVirtual(index); });
  if (dialog) RunVirtualSensorDialog(commands_, std::move(*dialog), this);
}

}  // namespace kelmos::gui
