#include "app/signin/signinattempt.h"

#include "app/common/appservices.h"
#include "app/signin/bearertoken.h"
#include "app/signin/signinlog.h"
#include "app/signin/signinservice.h"
#include "app/signin/storedtoken.h"
#include "platform/addresses.h"
#include "platform/console.h"
#include "platform/dataprotector.h"
#include "platform/permissionservice.h"
#include "platform/timersource.h"
#include "platform/urllauncher.h"
#include "store/boxstore.h"

#include <QPointer>

namespace tessarine {
namespace {
using namespace std::chrono_literals;
constexpr auto pollPause = 2s;
const char *const boxName = "myBox";
const char *const tokenKey = "access_token";
} // namespace

SignInAttempt::SignInAttempt(SignInService &signIn)
    : QObject(&signIn)
    , m_signIn(signIn)
{
}

void SignInAttempt::start(SignInService &signIn)
{
    auto *attempt = new SignInAttempt(signIn);
    attempt->_requestPermission([attempt](bool granted) {
        if (granted)
            attempt->openBox();
        else
            attempt->end();
    });
}

void SignInAttempt::_requestPermission(std::function<void(bool granted)> answer)
{
    m_signIn.parts().permissions.requestStoragePermission(
        [guard = QPointer(this), answer = std::move(answer)](PermissionStatus status) {
            if (guard)
                answer(status == PermissionStatus::Granted);
        });
}

void SignInAttempt::openBox()
{
    const QString &folder = m_signIn.parts().documentsFolder;
    if (folder.isEmpty())
        return end("there is no documents folder to keep the token in");
    store::BoxStore &store = m_signIn.parts().boxStore;
    store.setFolder(folder.toStdString());
    store.openBox(boxName, [guard = QPointer(this)](Result<std::shared_ptr<store::Box>> opened) {
        if (!guard)
            return;
        if (!opened.ok()) {
            // Most often another running copy holds the box's lock; that copy keeps the token.
            qCWarning(lcSignIn).noquote()
                << "cannot open the token box:" << QString::fromStdString(opened.error().message);
            return guard->end();
        }
        guard->m_box = std::move(opened).value();
        guard->readToken();
    });
}

void SignInAttempt::readToken()
{
    const Result<std::optional<store::Value>> stored = m_box->get(tokenKey);
    if (!stored.ok()) {
        qCWarning(lcSignIn).noquote() << "cannot read the token box:" << QString::fromStdString(stored.error().message);
        return end();
    }
    if (!stored.value())
        return signIn();
    const Result<QString> token = storedtoken::open(m_signIn.parts().dataProtector, *stored.value());
    if (!token.ok()) {
        // Another user's, a lost key's or a damaged value protects nothing useful: a fresh sign-in replaces it.
        qCWarning(lcSignIn).noquote() << "the stored token cannot be used, signing in again:"
                                      << QString::fromStdString(token.error().message);
        return signIn();
    }
    if (!isBearerToken(token.value())) {
        // Kept by an earlier build that took any answer; it must not shape the greeting's request.
        qCWarning(lcSignIn) << "the stored token is not a bearer token, signing in again";
        return signIn();
    }
    greet(token.value());
}

void SignInAttempt::signIn()
{
    m_signIn.app().console().writeLine(QStringLiteral("running else "));
    // A token that cannot be protected is thrown away when it comes, so a browser sign-in would be for nothing, and
    // so would every one after it: the key stays as it is until someone mends it.
    const std::uint8_t probe = 0;
    const Result<DataProtector::Bytes> protectable = m_signIn.parts().dataProtector.protect({ &probe, 1 });
    if (!protectable.ok()) {
        qCWarning(lcSignIn).noquote() << "cannot sign in, as no token could be protected:"
                                      << QString::fromStdString(protectable.error().message);
        return end();
    }
    m_signIn.requests().createuuid(this, [this](Result<QString> answer) {
        // Without an id there is nothing to sign in, and polling for "error" would never end.
        if (!answer.ok())
            return end("the token service gave no sign-in id", answer.error());
        openSignInPage(answer.value().remove(u'"'));
    });
}

void SignInAttempt::openSignInPage(const QString &id)
{
    UrlLauncher *launcher = m_signIn.app().urlLauncher();
    if (!launcher)
        return end("there is no browser launcher");
    // Whether a browser came up is not ours to judge: the user may sign in on another device.
    launcher->openUrl(addressWithQuery(
        m_signIn.app().settings().webBase, QStringLiteral("Corvantis"), { { QStringLiteral("uuid"), id } }));
    m_signIn.requests().fetchtoken(id, nullptr, {}); // its answer is not awaited
    pollCycle(id);
}

void SignInAttempt::pollCycle(const QString &id)
{
    m_signIn.requests().fetchtoken(id, nullptr, {}); // its answer is not awaited
    m_signIn.requests().fetchtoken(id, this, [this, id](const Result<QString> &answer) {
        // A failed poll would otherwise be kept as the token, and every later press would greet nobody.
        if (!answer.ok())
            return end("a poll of the token service failed", answer.error());
        if (answer.value() == u"null")
            return m_signIn.app().timers().singleShot(pollPause, this, [this, id] { pollCycle(id); });
        keepToken(answer.value());
    });
}

void SignInAttempt::keepToken(const QString &answer)
{
    const QString token = QString(answer).remove(u'"');
    if (!isBearerToken(token)) {
        // Never quoted: it may be a credential, and what it holds is the peer's, not the diagnostic's.
        qCWarning(lcSignIn) << "the token service's answer is not a bearer token, so it is not kept";
        return end();
    }
    Result<store::Value> sealed = storedtoken::seal(m_signIn.parts().dataProtector, token);
    if (!sealed.ok()) {
        qCWarning(lcSignIn).noquote() << "cannot protect the token, so it is not kept:"
                                      << QString::fromStdString(sealed.error().message);
        return end();
    }
    m_box->put(tokenKey, std::move(sealed).value(), [](const Result<void> &written) {
        // The box keeps no token then, and the next press signs in again.
        if (!written.ok())
            qCWarning(lcSignIn).noquote()
                << "cannot write the token:" << QString::fromStdString(written.error().message);
    });
    end();
}

void SignInAttempt::greet(const QString &token)
{
    m_signIn.app().console().writeLine(QStringLiteral("Access Token Found"));
    Greeting *greeting = m_signIn.greeting();
    m_signIn.requests().googledata(
        token, greeting, [greeting](const QVariantMap &profile) { greeting->welcome(profile); });
    end();
}

void SignInAttempt::end(const char *why)
{
    if (why)
        qCInfo(lcSignIn) << "the sign-in attempt ends:" << why;
    deleteLater();
}

void SignInAttempt::end(const char *why, const Failure &cause)
{
    qCInfo(lcSignIn).noquote() << "the sign-in attempt ends:" << why << "-" << QString::fromStdString(cause.message);
    deleteLater();
}

} // namespace tessarine
