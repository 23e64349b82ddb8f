#include "app/signin/loginstate.h"

#include "app/signin/signinattempt.h"
#include "app/signin/signinlog.h"
#include "app/signin/signinservice.h"

namespace tessarine {

void LoginState::logi()
{
    if (SignInService *signIn = SignInService::of(this))
        SignInAttempt::start(*signIn);
    else
        qCCritical(lcSignIn) << "LoginState was made outside an engine that has the sign-in service";
}

} // namespace tessarine
