#include "limitedmemo.h"

#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

void LimitedMemo::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText())
        return;
    textCursor().insertText(source->text().left(std::max<qsizetype>(room(), 0)));
    ensureCursorVisible();
}

// A full memo takes no more typed characters or line breaks; every other
// key (Backspace, Delete, the arrows) still works.
void LimitedMemo::keyPressEvent(QKeyEvent *event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint();
    if ((lineBreak || typed) && room() < 1) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

qsizetype LimitedMemo::room() const
{
    const qsizetype length = document()->characterCount() - 1; // less the final paragraph end
    return maxLength - length + textCursor().selectedText().size();
}
