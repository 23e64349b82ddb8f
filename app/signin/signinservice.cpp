/*
 * Wires the sign-in's parts together; m_requests is built from m_parts, so m_parts must stay
 * declared before it.
 */
#include "app/signin/signinservice.h"

#include "app/common/appservices.h"

namespace tessarine {

SignInService::SignInService(AppServices &app, Parts parts, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_parts(std::move(parts))
    , m_requests(m_parts.network, app.console(), app.settings())
    , m_greeting(app.console(), app.timers())
{
}

} // namespace tessarine
