#pragma once

class QNetworkAccessManager;
class QQuickWindow;

namespace tessarine {

// The start-up's steps on the monotonic clock, written as debug lines of tessarine.app.timeline ("<step>
// <nanoseconds>"), off unless the logging rules ask for them: a benchmark places each step between the process's
// start and the catalogue's first frame.
void markStartup(const char *step);

// Marks the first TLS handshake `network` completes, when the marks are on.
void markFirstHandshake(QNetworkAccessManager &network);
// Marks the first frame `window` shows, when the marks are on.
void markFirstFrame(QQuickWindow *window);

} // namespace tessarine
