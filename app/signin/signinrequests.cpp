#include "app/signin/signinrequests.h"

#include "app/signin/answertext.h"
#include "app/signin/signinlog.h"
#include "platform/addresses.h"
#include "platform/boundedreader.h"
#include "platform/console.h"
#include "platform/settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tessarine {
namespace {
const QString errorLine = QStringLiteral("error");
const QString runningLine = QStringLiteral("running");
} // namespace

SignInRequests::SignInRequests(QNetworkAccessManager &network, Console &console, const Settings &settings)
    : m_network(network)
    , m_console(console)
    , m_tokenBase(settings.tokenBase)
    , m_googleApiBase(settings.googleApiBase)
{
}

SignInRequests::Reply SignInRequests::judge(QNetworkReply &reply, BoundedReader &reader)
{
    // Only a whole answer counts; one broken off, cut short by us or undecodable failed like no answer. A
    // redirect refused for leaving its origin is the redirect's own answer: a status other than 200.
    const ReplyVerdict verdict = reader.verdict();
    const bool refusedRedirect
        = verdict.kind() == ReplyVerdict::Kind::BrokenAnswer && reply.error() == QNetworkReply::InsecureRedirectError;
    if (verdict.kind() != ReplyVerdict::Kind::Answer && !refusedRedirect)
        return { .transportFailure = true, .status = 0, .text = {} };
    return { .status = verdict.status(),
        .text = answerText(reader.takeBody(), reply.header(QNetworkRequest::ContentTypeHeader).toByteArray()) };
}

void SignInRequests::get(
    const QNetworkRequest &request, QObject *context, std::function<void(const Reply &)> done) const
{
    QNetworkReply *reply = m_network.get(request);
    auto *reader = new BoundedReader(*reply, maxAnswerBytes);
    Console *console = &m_console;
    QObject::connect(reply, &QNetworkReply::finished, reply,
        [reply, reader, console, guard = QPointer<QObject>(context), done = std::move(done)] {
            reply->deleteLater();
            const Reply judged = judge(*reply, *reader);
            if (judged.transportFailure) {
                // The address may carry a sign-in id, never a token: tokens travel in headers only.
                const QString address = reply->url().toString(QUrl::RemoveQuery);
                const ReplyVerdict verdict = reader->verdict();
                if (verdict.kind() == ReplyVerdict::Kind::TooLong)
                    qCInfo(lcSignIn).noquote()
                        << "the answer from" << address << "was cut at the cap of" << reader->maxBytes() << "bytes";
                else
                    qCInfo(lcSignIn).noquote() << "no answer from" << address << "-" << verdict.errorText();
                console->writeLine(errorLine);
            }
            if (guard)
                done(judged);
        });
}

void SignInRequests::getText(const QUrl &address, QObject *context, TextDone done) const
{
    QNetworkRequest request(address);
    // The token service is one origin: a redirect elsewhere would hand the sign-in id, and take the token, from a
    // server nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    get(request, context, [done = std::move(done)](const Reply &reply) {
        done(!reply.transportFailure && reply.status == 200 ? std::optional<QString>(reply.text) : std::nullopt);
    });
}

void SignInRequests::createuuid(QObject *context, TextDone done) const
{
    getText(addressWithQuery(m_tokenBase, QStringLiteral("createuuid"), {}), context, std::move(done));
}

void SignInRequests::fetchtoken(const QString &id, QObject *context, TextDone done) const
{
    m_console.writeLine(runningLine);
    getText(addressWithQuery(m_tokenBase, QStringLiteral("fetchtoken"), { { QStringLiteral("uuid"), id } }), context,
        std::move(done));
}

void SignInRequests::googledata(const QString &token, QObject *context, std::function<void(QVariantMap)> done) const
{
    m_console.writeLine(runningLine);
    QNetworkRequest request(addressWithQuery(m_googleApiBase, QStringLiteral("oauth2/v1/userinfo"), {}));
    // In a header rather than the address, so the token stays out of server and proxy logs; and never carried
    // along a redirect to another origin.
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    Console *console = &m_console;
    get(request, context, [console, done = std::move(done)](const Reply &reply) {
        if (reply.transportFailure || reply.status != 200)
            return done({});
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(reply.text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            qCInfo(lcSignIn) << "the profile is not JSON:" << parseError.errorString();
            console->writeLine(errorLine);
            return done({});
        }
        if (!document.isObject()) {
            qCInfo(lcSignIn) << "the profile is JSON but not an object:"
                             << (document.isArray() ? "an array" : "a value");
            console->writeLine(errorLine);
            return done({});
        }
        done(document.object().toVariantMap());
    });
}

} // namespace tessarine
