#pragma once

// Without a display Qt ends the process with abort() and advises reinstalling
// the program, which sends the user the wrong way. These two calls bracket the
// building of the application object: in between, Qt's messages are held
// back; if Qt gives up because no platform plugin could open a display, the
// user gets one line saying that a graphical display is needed and the process
// exits with code 1. Otherwise the held messages go out as usual.
namespace displayguard {

void holdMessages(const char *programPath);
void releaseMessages();

} // namespace displayguard
