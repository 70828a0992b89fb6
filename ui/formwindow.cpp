#include "formwindow.h"

#include <QEvent>

void FormWindow::setControlVisible(QWidget *control, bool visible)
{
    // Qt would pass the focus of a control being hidden on to the next one in
    // the tab order, which would run that box's focus handler.
    if (!visible && control->hasFocus())
        setFocus(Qt::OtherFocusReason);
    control->setVisible(visible);
}

bool FormWindow::event(QEvent *event)
{
    // Qt sends Show before it maps the window, so no click or key can come
    // first. A window manager activates the window later, if at all; a bare X
    // server has none, so the window asks for the focus itself.
    if (event->type() == QEvent::Show && !activated_) {
        activated_ = true;
        emit firstActivated();
        activateWindow();
    }
    return QMainWindow::event(event);
}
