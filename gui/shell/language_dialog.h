#pragma once
// MLSPRACHE: the choice of the program's language. "Close" stores the chosen language;
// the close box stores nothing.
#include <QComboBox>
#include <QDialog>

namespace kelmos {
class DebugOutput;
class Language;
}  // namespace kelmos

namespace kelmos::gui {

class LanguageDialog final : public QDialog {
  Q_OBJECT
 public:
  LanguageDialog(QWidget* parent, Language& language, const DebugOutput& debug);
  QComboBox& list() { return *list_; }

 private:
  void StoreChoice();

  Language& language_;
  const DebugOutput& debug_;
  QComboBox* list_ = nullptr;
};

}  // namespace kelmos::gui
