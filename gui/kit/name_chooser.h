#pragma once
// The name line of an editor: a list of the stored names, and in new mode an edit field with
// the label "Neu" in its place. While the form fills or selects the list itself (listFilling),
// picks are not reported, so the form's own changes are never taken for the user's.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kelmos::gui {

class NameChooser : public QWidget {
  Q_OBJECT
 public:
  // caption: "Station:", "Sensor:" …; newCaption: "Neu"; maxLength of a new name.
  NameChooser(QWidget* parent, const QString& caption, const QString& newCaption, int maxLength);

  // Refills the list with the names; selects the first one equal to `selected` ignoring
  // letter case, or none. Reports no pick.
  void Fill(const QStringList& names, const QString& selected);
  // Selects the first entry equal to the name ignoring letter case, none when there is none.
  // Reports no pick.
  void Select(const QString& name);
  // The trimmed text of the list, or of the edit field in new mode.
  QString ListName() const;
  QString NewName() const;

  void SetNewMode(bool on);
  // Shows an editor's name line: its names (UTF-8; the list is refilled only when they
  // changed), the chosen position (negative: none) and new mode. Reports no pick.
  void ShowState(const std::vector<std::string>& names, int position, bool newMode);
  bool NewMode() const { return newMode_; }

  QComboBox* list() const { return list_; }
  QLineEdit* newName() const { return edit_; }

  // Called when the user picks an entry of the list.
  std::function<void()> picked;

 private:
  QComboBox* list_;
  QLineEdit* edit_;
  QLabel* newLabel_;
  bool newMode_ = false;
  bool listFilling_ = false;
};

}  // namespace kelmos::gui
