#pragma once

#include <QPlainTextEdit>

// A multi-line memo that takes no more text than a one-line box does (Qt's
// 32,767 characters): a paste is cut to what fits before it is laid out, so
// that no clipboard, however long its lines, can freeze the window.
class LimitedMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    static constexpr int maxLength = 32767;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // How many characters an insertion at the caret may add.
    qsizetype room() const;
};
