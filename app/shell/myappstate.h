#pragma once

#include "service/catalogueclient.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QUrl>

namespace tessarine {

class AppServices;
struct FetchedVersion;

// Start-up: waits for the service's version, then opens the catalogue (with the one shared client) when
// it is exactly the built-in version, or the outdated screen otherwise. Either way it is final for the run.
class MyAppState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY phaseChanged)
    Q_PROPERTY(tessarine::CatalogueClient *sharedClient READ sharedClient NOTIFY phaseChanged)

public:
    enum Phase { Pending, Catalogue, Outdated };
    Q_ENUM(Phase)

    static constexpr QStringView builtInVersion = u"v3.0.0";

    using QObject::QObject;

    // Takes the version check the services hold, or sends one; QML-made states start themselves once their engine is
    // known.
    void start(AppServices &services);

    Phase phase() const { return m_phase; }
    QString serverVersion() const { return m_serverVersion; }
    CatalogueClient *sharedClient() const { return m_sharedClient; }

    Q_INVOKABLE void _launchURL();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void phaseChanged();

private:
    void versionChecked(const FetchedVersion &fetched);
    // The update page, with `serverVersion` as its version query value.
    QUrl updatePageAddress() const;

    AppServices *m_services = nullptr;
    Phase m_phase = Pending;
    QString m_serverVersion;
    CatalogueClient *m_sharedClient = nullptr;
};

} // namespace tessarine
