/*
 * Finds the message boxes on the screen by scanning the toolkit's visible top-level widgets. It
 * either reports each box's title, text, width, title width and on-screen rectangle, or presses a
 * button on the last box found. Both functions use the same scan, so they see the boxes in the
 * order the toolkit lists its top-level widgets.
 */
#include "platform/testing/ShownBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include "platform/rtl/QtString.h"

namespace {

std::vector<QMessageBox*> Boxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) boxes.push_back(box);
  return boxes;
}

}  // namespace

std::vector<TShownBox> ShownMessageBoxes() {
  std::vector<TShownBox> out;
  for (QMessageBox* box : Boxes()) {
    const QRect g = box->geometry();
    out.push_back({FromQString(box->windowTitle()), FromQString(box->text()), box->width(),
                   QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()),
                   TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
  }
  return out;
}

bool AnswerShownMessageBox() {
  const std::vector<QMessageBox*> boxes = Boxes();
  if (boxes.empty()) return false;
  QMessageBox* box = boxes.back();
  // The default button is pressed first, then the first button in the box's list; a box with no
  // buttons is rejected, so the box is dismissed in every case and the call still returns true.
  if (QPushButton* b = box->defaultButton()) {
    b->click();
  } else if (!box->buttons().isEmpty()) {
    box->buttons().front()->click();
  } else {
    box->reject();
  }
  return true;
}
