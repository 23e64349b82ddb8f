/*
 * Looks up the sign-in service once the component is complete; until then m_signIn is null and
 * logi() starts nothing.
 */
#include "app/signin/loginstate.h"

#include "app/signin/signinattempt.h"
#include "app/signin/signinlog.h"
#include "app/signin/signinservice.h"

namespace tessarine {

void LoginState::componentComplete()
{
    m_signIn = SignInService::of(this);
    if (!m_signIn)
        qCCritical(lcSignIn) << "LoginState was made outside an engine that has the sign-in service";
}

void LoginState::logi()
{
    if (m_signIn)
        SignInAttempt::start(*m_signIn);
}

} // namespace tessarine
