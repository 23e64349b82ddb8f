#include "app/shell/onlineprobe.h"

#include "platform/console.h"
#include "platform/timersource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tessarine {

namespace {
using namespace std::chrono_literals;
constexpr auto retryDelay = 10s;
constexpr int maximumRedirects = 5;

// An HTTP status is an answer; only failures below HTTP (no connection, TLS, a broken transfer,
// too many redirects) end the probe.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = error;
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}
} // namespace

OnlineProbe::OnlineProbe(QUrl address, Console &console, TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_console(console)
    , m_timers(timers)
{
}

void OnlineProbe::online_test_url()
{
    fetchStatus();
}

void OnlineProbe::fetchStatus()
{
    // A client of its own per attempt, closed with it: the probe shares no connection with the catalogue.
    auto *client = new QNetworkAccessManager(this);
    QNetworkRequest request(m_address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    QNetworkReply *reply = client->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, client, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportFailure(reply->error()) || !status.isValid()) {
            m_console.writeLine(QStringLiteral("error"));
        } else if (status.toInt() == 200) {
            m_console.writeLine(QStringLiteral("fetched"));
        } else {
            m_console.writeLine(QStringLiteral("running"));
            m_timers.singleShot(retryDelay, this, [this] { fetchStatus(); });
        }
        client->deleteLater();
    });
}

} // namespace tessarine
