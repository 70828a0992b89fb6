#include "displayguard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// A QMessageLogContext cannot be copied; its fields can, and point to
// static text.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

std::mutex heldLock; // the X connection's reader thread may report too
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
std::string_view programName;

void holdOrGiveUp(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%.*s: needs a graphical display (X11 or Wayland) and could not open one\n",
                     int(programName.size()), programName.data());
        // Qt is half built: no destructors, no atexit handlers.
        std::_Exit(1);
    }
    const std::lock_guard lock(heldLock);
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void displayguard::holdMessages(const char *programPath)
{
    const std::string_view path(programPath);
    programName = path.substr(path.find_last_of('/') + 1);
    previousHandler = qInstallMessageHandler(holdOrGiveUp);
}

void displayguard::releaseMessages()
{
    qInstallMessageHandler(previousHandler);
    const std::lock_guard lock(heldLock);
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        previousHandler(message.type, context, message.text);
    }
    held.clear();
}
