#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>
#include <functional>

// Writes the monotonic clock at the first frame shown once `ready` holds, to standard error, and quits.
// The harness compares it with the moment it started the process.
inline void quitAtFirstFrame(QQuickWindow *window, std::function<bool()> ready)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [ready = std::move(ready)] {
        if (!ready())
            return;
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
        QCoreApplication::quit();
    });
}
