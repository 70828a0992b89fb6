#include "formwindow.h"

void FormWindow::setControlVisible(QWidget *control, bool visible)
{
    // Qt would pass the focus of a control being hidden on to the next one in
    // the tab order, which would run that box's focus handler.
    if (!visible && control->hasFocus())
        setFocus(Qt::OtherFocusReason);
    control->setVisible(visible);
}

// Before Qt shows the children, so that the controls the activation hides
// are never laid out, and before the window is mapped, so that no click or
// key can come first. A window manager activates the window later, if at
// all; a bare X server has none, so the window asks for the focus itself.
void FormWindow::setVisible(bool visible)
{
    const bool first = visible && !activated_;
    if (first) {
        activated_ = true;
        emit firstActivated();
    }
    QMainWindow::setVisible(visible);
    if (first)
        activateWindow();
}
