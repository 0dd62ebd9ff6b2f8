#pragma once
// FRMMODEM: the small window that shows what the modem dialogue is doing while a call is
// set up. Always on top, without a close button (the operator cannot close it): only the
// dialogue opens and closes it. One centred status line in bold 13-pixel Tahoma.
#include <QWidget>

class QLabel;

namespace kelmos::gui {

inline constexpr const char* kModemStatusCaption = "Status   Modem Connection";

class ModemStatusWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ModemStatusWindow(QWidget* parent = nullptr);

  // Shows the window at once, modeless, in front of the others.
  void Open();
  // Rewrites the status line. CR and LF arrive already shown as <CR> and <LF>.
  void SetText(const QString& text);
  // Hides the window; the next call attempt opens it again.
  void Close();

  QString Text() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* status_;
  bool closing_ = false;
};

}  // namespace kelmos::gui
