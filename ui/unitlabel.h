#pragma once

#include <QLabel>

// A label that is clicked like a button: pressed and released over it with
// the left mouse button. The second click of a double-click is no click, so
// a double-click counts once, and screen readers get a press action that
// does what a click does.
class UnitLabel : public QLabel
{
    Q_OBJECT

public:
    explicit UnitLabel(QWidget *parent = nullptr);

    // What a click does, for the press action.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};
