#pragma once

#include "app/shell/versioncheck.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace tessarine {

class HttpLink;

// The version check, sent as soon as it can be: the program makes it once the network stack exists, before the
// views load, so the check travels while they do. Whoever shows the result takes it when ready for it.
class EarlyVersionCheck : public QObject {
    Q_OBJECT

public:
    // Sends the check at once.
    explicit EarlyVersionCheck(HttpLink &link, QObject *parent = nullptr);

    // Runs `done` once with the result, unless `context` is destroyed first: when the result comes, or at once when it
    // came already (so a root view made after the answer opens its application in its own first frame). A second
    // call replaces the first.
    void whenChecked(QObject *context, std::function<void(const FetchedVersion &)> done);

signals:
    // The result is in (whether or not anyone has asked for it yet).
    void checked();

private:
    void handOver();

    std::optional<FetchedVersion> m_result;
    QPointer<QObject> m_context;
    std::function<void(const FetchedVersion &)> m_done;
};

} // namespace tessarine
