/*
 * Runs work on a one-thread pool and posts each completion back to the runner's own thread.
 */
#include "platform/threadpoolfileworkrunner.h"

namespace tessarine {

ThreadPoolFileWorkRunner::ThreadPoolFileWorkRunner(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("tessarine file work"));
}

ThreadPoolFileWorkRunner::~ThreadPoolFileWorkRunner()
{
    // Pending work uses this object to post its completion, so it must finish first.
    m_pool.waitForDone();
}

void ThreadPoolFileWorkRunner::run(std::function<void()> work, std::function<void()> done)
{
    m_pool.start([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
}

} // namespace tessarine
