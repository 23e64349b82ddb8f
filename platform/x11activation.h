#pragma once

#include <QtGlobal>

class QWindow;

namespace tessarine {

// Asks the X11 window manager to activate `window` as the user's click at `userTime` (0: now) asked for, or, with no
// window manager that takes such requests, gives the window the input focus. Qt's own request carries the time of
// the last event the window got, which the server and window managers take as older than whatever the user did since,
// and refuse. False when the program does not run on X11.
bool activateX11Window(QWindow &window, quint32 userTime);

} // namespace tessarine
