#pragma once

#include "store/result.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

namespace tessarine {

class BoundedReader;
class Console;
struct Settings;

// The sign-in's three plain GETs to the token service and the user-info endpoint, with the console lines the
// sign-in writes for them. A request outlives the one who asked: it still completes and logs when `context` is
// gone (a discarded poll does just that), and only its answer is then dropped. The network and the console must
// outlive every request.
class SignInRequests {
public:
    // The answer's text, or why there is none (the sign-in's "error"): no whole answer, or a status other than 200.
    using TextDone = std::function<void(Result<QString>)>;

    SignInRequests(QNetworkAccessManager &network, Console &console, const Settings &settings);

    // A new sign-in id, as the service wrote it.
    void createuuid(QObject *context, TextDone done) const;
    // "null" while no token has arrived for `id`, then the token, as the service wrote them. Logs "running".
    void fetchtoken(const QString &id, QObject *context, TextDone done) const;
    // The user's profile, or an empty map when there is none to have. Logs "running".
    void googledata(const QString &token, QObject *context, std::function<void(QVariantMap)> done) const;

    // Answers longer than this are taken for a failure rather than held in memory.
    static constexpr qint64 maxAnswerBytes = qint64 { 1024 } * 1024;

    // An answer: its status and its text.
    struct Answer {
        int status = 0;
        QString text;
    };
    // What a finished reply amounts to: an answer, or a transport failure that says what became of the request. The
    // one judgement of replies in the sign-in.
    static Result<Answer> judge(QNetworkReply &reply, BoundedReader &reader);

private:
    // Writes the sign-in's "error" line for a transport failure. The failure's words go to `done`, or, when nobody
    // is left to hear them (a discarded poll), to the diagnostics.
    void get(const QNetworkRequest &request, QObject *context, std::function<void(Result<Answer>)> done) const;
    void getText(const QUrl &address, QObject *context, TextDone done) const;

    QNetworkAccessManager &m_network;
    Console &m_console;
    QUrl m_tokenBase;
    QUrl m_googleApiBase;
};

} // namespace tessarine
