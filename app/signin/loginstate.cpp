#include "app/signin/loginstate.h"

#include "app/common/appservices.h"
#include "app/signin/signinattempt.h"

namespace tessarine {

void LoginState::logi()
{
    if (AppServices *services = AppServices::of(this))
        SignInAttempt::start(*services);
}

} // namespace tessarine
