#pragma once
// What the station window's pages share: a grid of captioned controls whose captions come
// from the page's language section (each label the buddy of its control, so the control is
// named by its caption), and copying the editor's list and check states into controls and
// back.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "model/editor_captions.h"
#include "model/station_editor_lists.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelmos {
class Language;
}

namespace kelmos::gui {

// The captions of one page's language section.
class PageTexts {
 public:
  PageTexts(const kelmos::Language& language, std::string_view section) : language_(language), section_(section) {}
  QString Text(std::string_view key, std::string_view german) const;
  // A caption of the editors' table, whatever its section.
  QString Text(const kelmos::CaptionKey& caption) const;

 private:
  const kelmos::Language& language_;
  std::string_view section_;
};

// A group box of captioned rows: a caption in the first column, the control in the second,
// an optional trailing text in the third.
class PageGrid {
 public:
  PageGrid(QGroupBox* group, const PageTexts& texts);
  PageGrid(QWidget* parent, QGridLayout* layout, const PageTexts& texts);

  QComboBox* List(std::string_view key, std::string_view german, const char* objectName,
                  const std::vector<std::string>& entries);
  QComboBox* List(const kelmos::CaptionKey& caption, const char* objectName, const std::vector<std::string>& entries);
  // A control made by the caller (an edit field of the kit), captioned.
  template <class Control>
  Control* Row(std::string_view key, std::string_view german, Control* control) {
    AddRow(key, german, control);
    return control;
  }
  template <class Control>
  Control* Row(const kelmos::CaptionKey& caption, Control* control) {
    AddRow(texts_.Text(caption), caption.key, control);
    return control;
  }
  QCheckBox* Check(std::string_view key, std::string_view german, const char* objectName);
  QCheckBox* Check(const kelmos::CaptionKey& caption, const char* objectName);
  // A text shown, not edited ("Seriennummer:").
  QLabel* Value(std::string_view key, std::string_view german, const char* objectName);
  QLabel* Value(const kelmos::CaptionKey& caption, const char* objectName);
  // One caption over several controls in successive rows (the first is the caption's
  // buddy; the others are named by the caption and their number).
  void Column(std::string_view key, std::string_view german, const std::vector<QWidget*>& controls);
  // A control without a caption of its own, named by the text after it (Trailing).
  template <class Control>
  Control* Bare(Control* control) {
    AddBare(control);
    return control;
  }
  // A text after the control of the last row ("mm", "hh:mm").
  QLabel* Trailing(std::string_view key, std::string_view german);
  // A widget after the control of the last row (the station number's "Enter").
  void Beside(QWidget* widget);
  QLabel* lastLabel() const { return lastLabel_; }

 private:
  void AddRow(std::string_view key, std::string_view german, QWidget* control);
  void AddRow(const QString& caption, std::string_view key, QWidget* control);
  QCheckBox* AddCheck(const QString& caption, const char* objectName);
  QComboBox* NewList(const char* objectName, const std::vector<std::string>& entries) const;
  QLabel* NewValue(const char* objectName) const;
  void AddBare(QWidget* control);

  QWidget* parent_;
  QGridLayout* grid_;
  const PageTexts& texts_;
  int row_ = 0;
  QLabel* lastLabel_ = nullptr;
  QWidget* bare_ = nullptr;  // named by the next trailing text
};

QGroupBox* Group(QWidget* parent, const PageTexts& texts, std::string_view key, std::string_view german,
                 const char* objectName);
QGroupBox* Group(QWidget* parent, const PageTexts& texts, const kelmos::CaptionKey& caption, const char* objectName);

// The entries of a list, replaced only when they differ from what it holds.
void ShowEntries(QComboBox* list, const std::vector<std::string>& entries);
// A position of the list (kNoEntry: none chosen), without reporting a pick.
void ShowPosition(QComboBox* list, int position);
void ShowChoice(QComboBox* list, const kelmos::ListChoice& choice);
int ReadPosition(const QComboBox* list);
void ShowCheck(QCheckBox* box, const kelmos::CheckChoice& choice);
void ShowText(QLineEdit* edit, const std::string& utf8);
std::string ReadText(const QLineEdit* edit);

// A drop-down list (no typing) named for its control; its picks are reported by activated.
QComboBox* PageList(QWidget* parent, const QString& objectName);
// A button captioned from section BUTTONS and named by its key ("cmdOK").
QPushButton* FormButton(QWidget* parent, const kelmos::Language& language, const char* key, const char* german);

}  // namespace kelmos::gui
