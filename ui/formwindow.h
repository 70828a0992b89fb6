#pragma once

#include <QMainWindow>

// A top-level window with the activation behaviour the calculator is built
// on: firstActivated() is emitted once, as the window is first shown and
// before it can receive any input, whatever the window manager does and
// however late it activates the window; later activations (the user
// switching to another program and back) emit nothing.
class FormWindow : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    // Shows or hides a control. A hidden control that had the focus leaves
    // it with the window itself, so no other control is entered.
    void setControlVisible(QWidget *control, bool visible);

    void setVisible(bool visible) override;

signals:
    void firstActivated();

private:
    bool activated_ = false;
};
