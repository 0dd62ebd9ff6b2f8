#pragma once
// MLMASTERMODUS: asks for the master password. The edit field shows a "*" for every
// character typed and keeps the characters themselves in a hidden buffer.
#include <QDialog>
#include <QLineEdit>
#include <string>

namespace kelmos::gui {

// Characters with codes 32 to 127 go into the buffer (shown as "*"); Backspace removes the
// buffer's last character; every other character is swallowed. Pasting is swallowed too,
// since it would bypass the buffer.
class MaskedPasswordEdit final : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskedPasswordEdit(QWidget* parent = nullptr);
  const std::string& buffer() const { return buffer_; }
  void Clear();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string buffer_;
};

class MasterModeDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit MasterModeDialog(QWidget* parent = nullptr);
  // The typed password as typed (the check upper-cases it).
  const std::string& typed() const { return edit_->buffer(); }
  MaskedPasswordEdit& edit() { return *edit_; }

 private:
  MaskedPasswordEdit* edit_ = nullptr;
};

}  // namespace kelmos::gui
