/*
 * Writes clock readings to a debug category, either directly or from one-shot connections to Qt
 * signals. With the category off, no clock is read and nothing is connected.
 */
#include "app/shell/startuptimeline.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <chrono>

Q_LOGGING_CATEGORY(lcTimeline, "tessarine.app.timeline", QtInfoMsg)

namespace tessarine {

void markStartup(const char *step)
{
    if (!lcTimeline().isDebugEnabled())
        return;
    // Counted from the clock's own epoch, so only differences between readings mean something.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCDebug(lcTimeline, "%s %lld", step,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void markFirstHandshake(QNetworkAccessManager &network)
{
    if (!lcTimeline().isDebugEnabled())
        return;
    QObject::connect(
        &network, &QNetworkAccessManager::encrypted, &network, [] { markStartup("tls-handshake"); },
        Qt::SingleShotConnection);
}

void markFirstFrame(QQuickWindow *window)
{
    if (!lcTimeline().isDebugEnabled() || !window)
        return;
    // The signal can come from the render thread: a direct connection marks the frame there,
    // without waiting for the window's thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { markStartup("first-frame"); },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

} // namespace tessarine
