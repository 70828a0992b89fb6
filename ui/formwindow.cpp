#include "formwindow.h"

#include <QEvent>
#include <QTimer>

namespace {

// How long a window that nobody activates stays unpainted.
constexpr int unactivatedPaintDelay = 250; // ms

} // namespace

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
    switch (event->type()) {
    case QEvent::Show:
        if (!activated_) {
            // The window is mapped and exposed before it is activated, and
            // the first activation hides controls: painting waits for it, so
            // that they are neither painted for nothing nor seen for a moment.
            // A window nobody activates is painted a little later as it is.
            setUpdatesEnabled(false);
            QTimer::singleShot(unactivatedPaintDelay, this, &FormWindow::resumePainting);
            // Without a window manager (a bare X server) nobody activates a
            // new window, and the calculator would never start.
            activateWindow();
        }
        break;
    case QEvent::WindowActivate:
        if (!activated_) {
            activated_ = true;
            emit firstActivated();
            resumePainting();
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void FormWindow::resumePainting()
{
    if (updatesEnabled())
        return;
    setUpdatesEnabled(true);
    // Qt keeps what was to be painted meanwhile but asks for no new paint.
    repaint();
}
