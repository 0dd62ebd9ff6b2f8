// kelmos-commander: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("KELMOS-Commander"));
  window.show();
  return QApplication::exec();
}
