#pragma once

#include <QJSEngine>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace tessarine {

// The instance of `Service` that the code which made a QML engine gives that engine: QML reaches it as a singleton,
// and the engine's state objects take it when their component completes. Nothing here is process-wide, so a test can
// run engines side by side, each with services of its own.
//
// Qt 6.4's type registrar does not look for an inherited `create`, so each service declares its own and forwards.
template <typename Service> class EngineProvided {
public:
    // Makes `service` the instance that `engine`'s QML and the objects it creates see; the engine never owns it.
    static void provide(QQmlEngine &engine, Service &service)
    {
        QJSEngine::setObjectOwnership(&service, QJSEngine::CppOwnership);
        engine.setProperty(key(), QVariant::fromValue(&service));
    }

    // The instance provided to the engine that created `qmlObject`; null outside such an engine.
    static Service *of(const QObject *qmlObject)
    {
        const QQmlEngine *engine = qmlEngine(qmlObject);
        return engine ? engine->property(key()).template value<Service *>() : nullptr;
    }

    // The singleton's factory. An engine whose QML asks before it was given the instance is a fault of the code that
    // made the engine, found at once.
    static Service *create(QQmlEngine *engine, QJSEngine *)
    {
        auto *service = engine->property(key()).template value<Service *>();
        if (!service)
            qFatal("%s: the engine was not given its instance before QML asked for it", key());
        return service;
    }

private:
    static const char *key() { return Service::staticMetaObject.className(); }
};

} // namespace tessarine
