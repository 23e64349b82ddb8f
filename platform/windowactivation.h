#pragma once

class QWindow;

namespace tessarine {

struct ActivationRequest;

// Brings `window` in front for another launch: back from the task bar if it was minimised, in the state (maximised or
// not), size and place it had, raised and given the focus as the launch's `request` allows.
void bringWindowForward(QWindow &window, const ActivationRequest &request);

} // namespace tessarine
