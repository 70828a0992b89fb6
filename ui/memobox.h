#pragma once

#include "notifyingbox.h"

#include "limitedmemo.h"

// The multi-line entry box. Its text reads with CR LF between lines, as a
// multi-line text does on the platform the window was written for; the
// entry's trimming removes them at either end like any control character.
// Rewriting it puts the caret at the start and keeps the caret's line in
// view, so that the value stays visible whatever the memo held before.
class MemoBox : public NotifyingBox<LimitedMemo>
{
    Q_OBJECT

public:
    using NotifyingBox::NotifyingBox;

    QString boxText() const override;
    void setBoxText(const QString &text) override;

signals:
    void keyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift);
    void entered();

protected:
    void notifyKeyDown(quint16 &key, Qt::KeyboardModifiers shift) override;
    void notifyEntered() override;
};
