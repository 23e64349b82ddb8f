#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace tessarine {

class AppServices;

// A state object that uses the app's services. It takes them once, when its component completes (from the engine
// that made it), or from a test that calls takeServices() itself; nothing looks them up at the moment of use, so
// what a state can do is settled before the first binding reads it.
class ServicedState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)

public:
    // Called once, before the state is used; servicesTaken() follows.
    void takeServices(AppServices &services);

    void classBegin() override { }
    // Takes the engine's services; outside an engine that has them the state stays without, and says so.
    void componentComplete() override;

protected:
    explicit ServicedState(QObject *parent = nullptr);

    // Null until the services are taken.
    AppServices *services() const { return m_services; }
    // What a state starts once it has its services.
    virtual void servicesTaken() { }

private:
    AppServices *m_services = nullptr;
};

} // namespace tessarine
