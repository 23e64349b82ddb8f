#include "app/common/appservices.h"

namespace tessarine {

namespace {
constexpr const char *engineProperty = "tessarineAppServices";
}

AppServices::AppServices(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
}

void AppServices::provide(QQmlEngine &engine, AppServices &services)
{
    QJSEngine::setObjectOwnership(&services, QJSEngine::CppOwnership);
    engine.setProperty(engineProperty, QVariant::fromValue(&services));
}

AppServices *AppServices::of(const QObject *qmlObject)
{
    const QQmlEngine *engine = qmlEngine(qmlObject);
    return engine ? engine->property(engineProperty).value<AppServices *>() : nullptr;
}

AppServices *AppServices::create(QQmlEngine *engine, QJSEngine *)
{
    auto *services = engine->property(engineProperty).value<AppServices *>();
    if (!services)
        qFatal("AppServices: the engine was not given its services before QML asked for them");
    return services;
}

QUrl AppServices::asset(const QString &path) const
{
    return m_parts.assetsRoot.resolved(QUrl(path));
}

} // namespace tessarine
