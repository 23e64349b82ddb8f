#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

// Writes "<label> <nanoseconds on the monotonic clock>" to standard error, at once.
inline void writeMoment(const char *label)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "%s %lld\n", label, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

// Writes the monotonic clock at the first frame that shows the scene once `ready` holds, to standard error, and
// quits. The harness compares it with the moment it started the process.
//
// The frame counts only if its synchronisation came after `ready`: with the threaded render loop, a frame that was
// already being rendered (a spinner's, say) can be swapped just after the scene changed, and its swap reaches the
// main thread as a queued event. So both signals are taken on the render thread; during afterSynchronizing the
// main thread is blocked, which is what lets `ready` look at the scene there.
inline void quitAtFirstFrame(QQuickWindow *window, std::function<bool()> ready)
{
    auto synchronised = std::make_shared<std::atomic_bool>(false);
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [synchronised, ready = std::move(ready)] {
            if (!*synchronised && ready())
                *synchronised = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [synchronised, reported] {
            if (!*synchronised || reported->exchange(true))
                return;
            writeMoment("first-frame");
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}
