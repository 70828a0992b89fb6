/*
 * Translates between the memo's LF-separated lines and the CR LF text the box interface reads and
 * writes, and turns key and entry notifications into signals.
 */
#include "memobox.h"

#include <QScrollBar>

namespace {
const QString lineBreak = QStringLiteral("\n");
const QString crLf = QStringLiteral("\r\n");
} // namespace

QString MemoBox::boxText() const
{
    return toPlainText().replace(lineBreak, crLf);
}

void MemoBox::setBoxText(const QString &text)
{
    // Compared in the CR LF form, so an equal text leaves caret, selection and undo alone.
    if (text == boxText())
        return;
    setPlainText(QString(text).replace(crLf, lineBreak));
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

void MemoBox::notifyKeyDown(quint16 &key, Qt::KeyboardModifiers shift)
{
    emit keyDown(this, key, shift);
}

void MemoBox::notifyEntered()
{
    emit entered();
}
