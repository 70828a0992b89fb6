#include "boxevents.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace boxevents {
namespace {

bool isFocusMove(const QKeyEvent *key)
{
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    return tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The Windows virtual key code of a key, as far as the window needs one:
// Enter and Esc are what it tests; digits and capital letters have the same
// codes in Qt, and any other key has no code of its own here. None is 0,
// which a handler sets to swallow the key.
quint16 virtualKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterKey;
    case Qt::Key_Escape:
        return escapeKey;
    default:
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
        return digit || letter ? static_cast<quint16>(key) : unnamedKey;
    }
}

// The focus leaves and comes back with these without the user moving it.
bool isTemporary(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

} // namespace

std::optional<quint16> keyDownCode(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (isFocusMove(key))
        return std::nullopt;
    return virtualKey(key->key());
}

bool FocusTracker::entering(const QFocusEvent *event)
{
    const bool returning = away_ && isTemporary(event->reason());
    away_ = false;
    return !returning;
}

void FocusTracker::leaving(const QFocusEvent *event)
{
    away_ = isTemporary(event->reason());
}

} // namespace boxevents
