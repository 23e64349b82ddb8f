#pragma once

class QWindow;

namespace tessarine {

struct ActivationRequest;

// Asks the X11 window manager to activate `window` as the user's click that `request` carries asked for (or as now,
// when it carries none), or, with no window manager that takes such requests, gives the window the input focus; and
// tells the launcher that its launch is done (the startup notification's end), so that its busy cursor stops. Qt's
// own request carries the time of the last event the window got, which the server and window managers take as older
// than whatever the user did since, and refuse. False when the program does not run on X11.
bool activateX11Window(QWindow &window, const ActivationRequest &request);

} // namespace tessarine
