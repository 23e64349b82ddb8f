/*
 * Leaves each wait to Qt's static single-shot timer, with the precise timer type.
 */
#include "platform/qttimersource.h"

#include <QTimer>

namespace tessarine {

void QtTimerSource::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
}

} // namespace tessarine
