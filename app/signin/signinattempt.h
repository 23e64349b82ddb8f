#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace tessarine {

class SignInService;
struct Failure;

namespace store {
class Box;
}

// One press of a sign-in button, from the permission to the stored token or the greeting. An attempt is a child of
// the sign-in service and is gone once it has ended; nothing cancels it, so it goes on when its tab leaves the screen.
// Attempts run side by side, each with its own sign-in id. Its failures end it quietly: a diagnostic, never a line on
// screen.
class SignInAttempt final : public QObject {
    Q_OBJECT

public:
    static void start(SignInService &signIn);

private:
    explicit SignInAttempt(SignInService &signIn);

    void _requestPermission(std::function<void(bool granted)> answer);
    void openBox();
    void readToken();
    void signIn();
    void openSignInPage(const QString &id);
    void pollCycle(const QString &id);
    void keepToken(const QString &answer);
    void greet(const QString &token);
    void end(const char *why = nullptr);
    void end(const char *why, const Failure &cause);

    SignInService &m_signIn;
    std::shared_ptr<store::Box> m_box;
};

} // namespace tessarine
