#pragma once

#include "app/common/servicedstate.h"
#include "service/catalogueclient.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace tessarine {

struct FetchedVersion;

// Start-up: waits for the service's version, then opens the catalogue (with the one shared client) when
// it is exactly the built-in version, or the outdated screen otherwise. Either way it is final for the run.
// It starts once it has its services: with the version check they hold, or with one it sends itself.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MyAppState : public tessarine::ServicedState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY phaseChanged)
    Q_PROPERTY(tessarine::CatalogueClient *sharedClient READ sharedClient NOTIFY phaseChanged)
    Q_PROPERTY(QString catalogueView READ catalogueView CONSTANT)

public:
    enum Phase { Pending, Catalogue, Outdated };
    Q_ENUM(Phase)

    static constexpr QStringView builtInVersion = u"v3.0.0";

    explicit MyAppState(QObject *parent = nullptr)
        : ServicedState(parent)
    {
    }

    Phase phase() const { return m_phase; }
    QString serverVersion() const { return m_serverVersion; }
    CatalogueClient *sharedClient() const { return m_sharedClient; }
    // The catalogue's view, from the root view's folder: the root view shows it, and the start-up loads its types
    // ahead.
    static QString catalogueView() { return QStringLiteral("CatalogueApplication.qml"); }

    Q_INVOKABLE void _launchURL();

signals:
    void phaseChanged();

private:
    void servicesTaken() override;
    void versionChecked(const FetchedVersion &fetched);
    // The update page, with `serverVersion` as its version query value.
    QUrl updatePageAddress() const;

    Phase m_phase = Pending;
    QString m_serverVersion;
    CatalogueClient *m_sharedClient = nullptr;
};

} // namespace tessarine
