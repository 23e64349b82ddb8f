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

// An address as a diagnostic names it: without its query, which may carry a sign-in id (never a token: tokens travel
// in headers only).
QString addressInDiagnostics(const QUrl &address)
{
    return address.toString(QUrl::RemoveQuery);
}

void logFailure(const Failure &failure)
{
    qCInfo(lcSignIn).noquote() << QString::fromStdString(failure.message);
}

Result<QVariantMap> readProfile(const QString &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure { "the profile is not JSON: " + parseError.errorString().toStdString() };
    if (!document.isObject())
        return Failure { std::string("the profile is JSON but not an object: ")
            + (document.isArray() ? "an array" : "a value") };
    return document.object().toVariantMap();
}

} // namespace

SignInRequests::SignInRequests(QNetworkAccessManager &network, Console &console, const Settings &settings)
    : m_network(network)
    , m_console(console)
    , m_tokenBase(settings.tokenBase)
    , m_googleApiBase(settings.googleApiBase)
{
}

Result<SignInRequests::Answer> SignInRequests::judge(QNetworkReply &reply, BoundedReader &reader)
{
    // Only a whole answer counts; one broken off, cut short by us or undecodable failed like no answer. A
    // redirect refused for leaving its origin is the redirect's own answer: a status other than 200.
    const ReplyVerdict verdict = reader.verdict();
    const bool refusedRedirect
        = verdict.kind() == ReplyVerdict::Kind::BrokenAnswer && reply.error() == QNetworkReply::InsecureRedirectError;
    if (verdict.kind() == ReplyVerdict::Kind::Answer || refusedRedirect)
        return Answer { .status = verdict.status(),
            .text = answerText(reader.takeBody(), reply.header(QNetworkRequest::ContentTypeHeader).toByteArray()) };
    const QString address = addressInDiagnostics(reply.url());
    const QString why = verdict.kind() == ReplyVerdict::Kind::TooLong
        ? QStringLiteral("the answer from %1 was cut at the cap of %2 bytes").arg(address).arg(reader.maxBytes())
        : QStringLiteral("no answer from %1 - %2").arg(address, verdict.errorText());
    return Failure { why.toStdString() };
}

void SignInRequests::get(
    const QNetworkRequest &request, QObject *context, std::function<void(Result<Answer>)> done) const
{
    QNetworkReply *reply = m_network.get(request);
    auto *reader = new BoundedReader(*reply, maxAnswerBytes);
    Console *console = &m_console;
    QObject::connect(reply, &QNetworkReply::finished, reply,
        [reply, reader, console, guard = QPointer<QObject>(context), done = std::move(done)] {
            reply->deleteLater();
            Result<Answer> judged = judge(*reply, *reader);
            if (!judged.ok())
                console->writeLine(errorLine);
            if (guard)
                done(std::move(judged));
            else if (!judged.ok())
                logFailure(judged.error());
        });
}

void SignInRequests::getText(const QUrl &address, QObject *context, TextDone done) const
{
    QNetworkRequest request(address);
    // The token service is one origin: a redirect elsewhere would hand the sign-in id, and take the token, from a
    // server nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    get(request, context, [address, done = std::move(done)](Result<Answer> answer) {
        if (!answer.ok())
            return done(answer.error());
        if (answer.value().status != 200)
            return done(Failure { QStringLiteral("%1 answered with status %2")
                                      .arg(addressInDiagnostics(address))
                                      .arg(answer.value().status)
                                      .toStdString() });
        done(std::move(answer).value().text);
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
    get(request, context, [console, done = std::move(done)](const Result<Answer> &answer) {
        if (!answer.ok()) {
            logFailure(answer.error());
            return done({});
        }
        if (answer.value().status != 200)
            return done({});
        const Result<QVariantMap> profile = readProfile(answer.value().text);
        if (!profile.ok()) {
            logFailure(profile.error());
            console->writeLine(errorLine);
            return done({});
        }
        done(profile.value());
    });
}

} // namespace tessarine
