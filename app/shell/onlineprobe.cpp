/*
 * Runs a chain of GET requests, one at a time, each judged when its reply finishes. A status other
 * than 200 sets a timer that starts the next attempt; a 200 or a missing answer sets none, which
 * ends the chain.
 */
#include "app/shell/onlineprobe.h"

#include "platform/boundedreader.h"
#include "platform/console.h"
#include "platform/extraroots.h"
#include "platform/timersource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tessarine {

namespace {
using namespace std::chrono_literals;
constexpr auto retryDelay = 10s;
constexpr int maximumRedirects = 5;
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
    admitExtraRoots(*client);
    QNetworkRequest request(m_address);
    // Redirects are followed from http to https but not back; a sixth one ends the request with an
    // error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    QNetworkReply *reply = client->get(request);
    auto *reader = new BoundedReader(*reply, maxAnswerBytes, BoundedReader::Body::Discard);
    // With the probe as context, the handler cannot run once the probe is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, client, reader] {
        const ReplyVerdict verdict = reader->verdict();
        if (verdict.kind() != ReplyVerdict::Kind::Answer) {
            m_console.writeLine(QStringLiteral("error"));
        } else if (verdict.status() == 200) {
            m_console.writeLine(QStringLiteral("fetched"));
        } else {
            m_console.writeLine(QStringLiteral("running"));
            m_timers.singleShot(retryDelay, this, [this] { fetchStatus(); });
        }
        // Deferred because this runs inside a signal of the reply, which the client owns and takes
        // with it.
        client->deleteLater();
    });
}

} // namespace tessarine
