#pragma once

#include "store/fileworkrunner.h"

#include <QObject>
#include <QThreadPool>

namespace tessarine {

// The store's file work for a Qt program: the work runs on a worker thread of its own, so a slow disk never holds
// up the window, and the completion comes back as an event on the thread that made this runner. Work items run one
// at a time, in the order they were handed in.
class ThreadPoolFileWorkRunner final : public QObject, public store::FileWorkRunner {
    Q_OBJECT

public:
    explicit ThreadPoolFileWorkRunner(QObject *parent = nullptr);
    // Waits for work under way; completions not yet delivered are dropped.
    ~ThreadPoolFileWorkRunner() override;

    void run(std::function<void()> work, std::function<void()> done) override;

private:
    QThreadPool m_pool;
};

} // namespace tessarine
