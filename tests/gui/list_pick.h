#pragma once
// Picking a list entry in a form test as the user does it.
#include <QAbstractItemView>
#include <QComboBox>
#include <QObject>
#include <QString>
#include <QtTest>

namespace kelmos::guitest {

// Picks the entry whose trimmed text is the given one as a user does: opens the list, moves
// to the entry with the arrow keys and takes it with Return, so the list reports one pick
// (arrow keys on the closed list would report every entry passed on the way).
inline QString Pick(QComboBox* list, const QString& text) {
  int position = -1;
  for (int i = 0; i < list->count() && position < 0; ++i) {
    if (list->itemText(i).trimmed() == text) position = i;
  }
  if (position < 0) return QStringLiteral("no entry \"%1\"").arg(text);
  int picks = 0;
  const QMetaObject::Connection counting =
      QObject::connect(list, &QComboBox::activated, list, [&picks](int) { ++picks; });
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < position; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  QObject::disconnect(counting);
  if (picks != 1 || list->currentIndex() != position || view->isVisible())
    return QStringLiteral("picking \"%1\" gave %2 pick(s), entry %3").arg(text).arg(picks).arg(list->currentIndex());
  return {};
}

}  // namespace kelmos::guitest
