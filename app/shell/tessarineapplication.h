#pragma once

#include <functional>

class QQmlApplicationEngine;

namespace tessarine {

struct Settings;

// Builds the run's services (console, timers, the one network access manager and link, platform services) on
// `settings`, loads the fonts and shows MyApp; returns the exit code when the window closes.
// `loaded` lets a measuring harness watch the engine; the program itself passes nothing.
int runTessarine(
    int &argc, char **argv, const Settings &settings, const std::function<void(QQmlApplicationEngine &)> &loaded = {});

} // namespace tessarine
