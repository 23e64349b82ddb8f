#include "app/common/appservices.h"
#include "app/pictures/networkpicture.h"
#include "app/shell/fonts.h"
#include "app/signin/signinservice.h"
#include "platform/desktopembeddedwebview.h"
#include "platform/extraroots.h"
#include "platform/sodiumdataprotector.h"
#include "service/catalogueclient.h"
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/posixfilesystem.h"
#include "tests/app/support/movierecords.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/countingnetworkaccessmanager.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/loopbackpicturecdn.h"
#include "tests/support/scriptedpermissionservice.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;
using testing::HttpsTestServer;

// A catalogue service on loopback for the views, with what the QML tests need to steer and count it: requests the
// server received (requestCount), and requests the program made (madeCount), counted the moment they are made, so
// that after Clock.flush() a test knows that none was.
class CatalogueFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestCountChanged)
    Q_PROPERTY(int madeCount READ madeCount NOTIFY madeCountChanged)

public:
    explicit CatalogueFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(&m_server, &HttpsTestServer::requestReceived, this, &CatalogueFixture::requestCountChanged);
    }

    QUrl baseUrl() const { return m_server.baseUrl(); }
    int requestCount() const { return int(m_server.requests().size()); }
    int madeCount() const { return m_madeCount; }

    // Every later request gets this answer.
    Q_INVOKABLE void answer(int status, const QString &body)
    {
        m_server.answerAlways(HttpsTestServer::Reply::json(status, body.toUtf8()));
    }
    // Every later request is answered by `responder(query, variables)`, which returns the answer's body (status
    // 200), or { status, body }, or { stall: true } to hold the request.
    Q_INVOKABLE void respondWith(const QJSValue &responder)
    {
        QJSEngine *engine = qjsEngine(this);
        m_server.setResponder([engine, responder](const HttpsTestServer::Request &request) {
            const QVariantMap sent = QJsonDocument::fromJson(request.body).object().toVariantMap();
            const QJSValue answer = responder.call({ engine->toScriptValue(sent.value(QStringLiteral("query"))),
                engine->toScriptValue(sent.value(QStringLiteral("variables"))) });
            if (answer.isString())
                return HttpsTestServer::Reply::json(200, answer.toString().toUtf8());
            if (answer.property(QStringLiteral("stall")).toBool())
                return HttpsTestServer::Reply::stall();
            return HttpsTestServer::Reply::json(answer.property(QStringLiteral("status")).toInt(),
                answer.property(QStringLiteral("body")).toString().toUtf8());
        });
    }
    // The bodies of every request so far, parsed: { query, variables }.
    Q_INVOKABLE QVariantList sentOperations() const
    {
        QVariantList sent;
        for (const HttpsTestServer::Request &request : m_server.requests())
            sent.append(QJsonDocument::fromJson(request.body).object().toVariantMap());
        return sent;
    }
    Q_INVOKABLE void releaseHeld(int status, const QString &body)
    {
        m_server.releaseHeld(HttpsTestServer::Reply::json(status, body.toUtf8()));
    }
    // A held request keeps its connection, and a request outlives the views that asked: six held ones take every
    // connection the network stack opens to the service, and no later request of the file gets out. A test that
    // holds requests ends with this, however it ends.
    Q_INVOKABLE void releaseEveryHeld()
    {
        while (m_server.heldCount() > 0)
            m_server.releaseHeld(HttpsTestServer::Reply::json(503, R"({"errors":[{"message":"the test ended"}]})"));
    }
    // A fresh client with an empty cache, as the shell makes once per run.
    Q_INVOKABLE QObject *newClient(QObject *owner) { return new CatalogueClient(*m_link, owner); }

    void useLink(HttpLink &link, testing::CountingNetworkAccessManager &network)
    {
        m_link = &link;
        connect(&network, &testing::CountingNetworkAccessManager::requestMade, this, [this](const QUrl &address) {
            if (m_server.baseUrl().isParentOf(address) || address == m_server.baseUrl()) {
                ++m_madeCount;
                emit madeCountChanged();
            }
        });
    }

signals:
    void requestCountChanged();
    void madeCountChanged();

private:
    HttpsTestServer m_server;
    HttpLink *m_link = nullptr;
    int m_madeCount = 0;
};

// What the views handed to the world outside: addresses to the browser, lines to the console.
class OutsideRecord : public QObject {
    Q_OBJECT

public:
    OutsideRecord(
        testing::RecordingUrlLauncher &launcher, testing::RecordingConsole &console, QObject *parent = nullptr)
        : QObject(parent)
        , m_launcher(launcher)
        , m_console(console)
    {
    }

    Q_INVOKABLE QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl &url : m_launcher.opened)
            urls.append(url.toString(QUrl::FullyEncoded));
        return urls;
    }
    Q_INVOKABLE QStringList consoleLines() const { return m_console.lines; }

private:
    testing::RecordingUrlLauncher &m_launcher;
    testing::RecordingConsole &m_console;
};

// Time for the views' waits passes only when a test says so.
class ClockControl : public QObject {
    Q_OBJECT

public:
    explicit ClockControl(testing::ManualTimerSource &timers, QObject *parent = nullptr)
        : QObject(parent)
        , m_timers(timers)
    {
    }

    Q_INVOKABLE void advance(int milliseconds) { m_timers.advance(std::chrono::milliseconds(milliseconds)); }
    Q_INVOKABLE int pendingCount() const { return m_timers.pendingCount(); }
    // What the views do next with no time passing and no input: their queued work, and the requests it makes.
    Q_INVOKABLE void flush() { testing::flushPostedEvents(); }

private:
    testing::ManualTimerSource &m_timers;
};

// The sign-in as the views meet it: presses reach a permission service that refuses, so no attempt goes
// further; greetings are made on demand.
class SignInFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int permissionRequests READ permissionRequests)

public:
    SignInFixture(testing::ScriptedPermissionService &permissions, Greeting &greeting, QObject *parent = nullptr)
        : QObject(parent)
        , m_permissions(permissions)
        , m_greeting(greeting)
    {
        m_permissions.status = PermissionStatus::Denied;
    }

    int permissionRequests() const { return m_permissions.asked; }
    Q_INVOKABLE void greet(const QVariantMap &profile) { m_greeting.welcome(profile); }

private:
    testing::ScriptedPermissionService &m_permissions;
    Greeting &m_greeting;
};

// What a screen reader learns of the views, read through the same accessibility interfaces it is served from.
class AccessibilityProbe : public QObject {
    Q_OBJECT

public:
    // Every visible control, picture, text and keyboard stop under `root` (a window or an item), as
    // { item, role, name, missing }: `missing` when a screen reader would be left without its role or name, or
    // would not hear a text at all. Containers of other controls need only a role, and a bare Control, a frame
    // that Qt gives no role, neither; what is hidden from the reader on purpose is left out; the inside of a
    // button, a field or a spinner is the control's own and is not walked.
    Q_INVOKABLE QVariantList items(QObject *root) const
    {
        // Controls tell their roles and names once a screen reader is about, which the offscreen platform never
        // reports; announcing one, as when it starts while the screen shows, makes every control there tell them.
        QAccessible::setActive(true);
        QVariantList found;
        auto *window = qobject_cast<QQuickWindow *>(root);
        collect(window ? window->contentItem() : qobject_cast<QQuickItem *>(root), found);
        return found;
    }

private:
    // The C++ class under the types a QML document declares.
    static const char *nativeClassName(const QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        while (meta->superClass() && QByteArray(meta->className()).contains("_QML"))
            meta = meta->superClass();
        return meta->className();
    }

    // The item's Accessible, once QML or the item itself has made it.
    static const QObject *accessibleAttached(const QQuickItem *item)
    {
        const QObjectList &children = item->children();
        for (const QObject *child : children) {
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
                return child;
        }
        return nullptr;
    }

    static void collect(QQuickItem *item, QVariantList &found)
    {
        if (!item || !item->isVisible() || item->opacity() == 0)
            return;
        const QObject *attached = accessibleAttached(item);
        const bool ignored = attached && attached->property("ignored").toBool();
        const bool control = item->inherits("QQuickControl") || item->inherits("QQuickTextInput");
        const bool picture = item->inherits("QQuickImage") || qobject_cast<NetworkPicture *>(item);
        const bool text = item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty();
        if (!ignored && (control || picture || text || item->activeFocusOnTab())) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            const QAccessible::Role role = accessible ? accessible->role() : QAccessible::NoRole;
            const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
            const bool container = item->inherits("QQuickPane") || item->inherits("QQuickContainer")
                || item->inherits("QQuickScrollIndicator");
            const bool frame = qstrcmp(nativeClassName(item), "QQuickControl") == 0;
            // A plain text reaches a screen reader only with an Accessible of its own; a Label makes its own.
            const bool unheard = text && !attached;
            const bool missing = unheard
                || (!frame
                    && (role == QAccessible::NoRole || role == QAccessible::Client || (!container && name.isEmpty())));
            found.append(QVariantMap { { QStringLiteral("item"), QVariant::fromValue<QObject *>(item) },
                { QStringLiteral("role"), int(role) }, { QStringLiteral("name"), name },
                { QStringLiteral("missing"), missing } });
        }
        if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
            || item->inherits("QQuickBusyIndicator"))
            return;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, found);
    }
};

// The views under test see fakes for everything outside the program, and the loopback catalogue above.
class ViewsSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        loadFonts(QStringLiteral(TESSARINE_ASSETS_ROOT "assets"));
        // A long press in a test takes a fifth of a second, not the desktop's usual 0.8 s.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(200);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Each test file gets a fresh engine, and with it a fresh picture cache.
        cleanupTestCase();
        m_network = std::make_unique<testing::CountingNetworkAccessManager>();
        m_pictureCdn = std::make_unique<testing::LoopbackPictureCdn>();
        m_catalogue = std::make_unique<CatalogueFixture>();
        Settings settings;
        settings.catalogueBase = m_catalogue->baseUrl();
        settings.webBase = QUrl(QStringLiteral("https://web.test/"));
        settings.cdnBase = m_pictureCdn->base();
        settings.telegramBot = QUrl(QStringLiteral("https://bot.test/tessarine_bot"));
        m_fakes = std::make_unique<testing::TestAppServices>(settings, *m_network);
        m_catalogue->useLink(m_fakes->link, *m_network);
        AppServices::Parts parts = m_fakes->parts();
        parts.assetsRoot = QUrl::fromLocalFile(QStringLiteral(TESSARINE_ASSETS_ROOT));
        parts.embeddedWebView = &m_embeddedWebView;
        m_services = std::make_unique<AppServices>(parts);
        AppServices::provide(*engine, *m_services);
        m_signInService = std::make_unique<SignInService>(*m_services,
            SignInService::Parts {
                .permissions = m_permissions,
                .boxStore = m_boxStore,
                .documentsFolder = {},
                .dataProtector = m_protector,
                .network = *m_network,
            });
        SignInService::provide(*engine, *m_signInService);
        // The module's QML files live in the resources, where `import Tessarine` looks for them.
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Catalogue", m_catalogue.get());
        m_outside = std::make_unique<OutsideRecord>(m_fakes->launcher, m_fakes->console);
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Outside", m_outside.get());
        m_clock = std::make_unique<ClockControl>(m_fakes->timers);
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Clock", m_clock.get());
        m_signIn = std::make_unique<SignInFixture>(m_permissions, *m_signInService->greeting());
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "SignIn", m_signIn.get());
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Pictures", m_pictureCdn.get());
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Accessibility", &m_accessibility);
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Records", &m_records);
    }

    // Network objects must go while the application still exists.
    void cleanupTestCase()
    {
        m_signInService.reset();
        m_services.reset();
        m_fakes.reset();
        m_catalogue.reset();
        m_pictureCdn.reset();
        m_network.reset();
    }

private:
    testing::ScriptedPermissionService m_permissions;
    store::PosixFileSystem m_files;
    store::InlineFileWorkRunner m_fileWork;
    store::BoxStore m_boxStore { m_files, m_fileWork };
    // Permission is refused, so the sign-in never reaches the box or the protector.
    QTemporaryDir m_signInHome;
    SodiumDataProtector m_protector { (m_signInHome.path() + QStringLiteral("/protection.key")).toStdString() };
    DesktopEmbeddedWebView m_embeddedWebView;
    AccessibilityProbe m_accessibility;
    testing::MovieRecords m_records;
    // Made once the application exists, as Qt's network objects need it.
    std::unique_ptr<testing::CountingNetworkAccessManager> m_network;
    std::unique_ptr<CatalogueFixture> m_catalogue;
    std::unique_ptr<testing::LoopbackPictureCdn> m_pictureCdn;
    std::unique_ptr<testing::TestAppServices> m_fakes;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<SignInService> m_signInService;
    std::unique_ptr<OutsideRecord> m_outside;
    std::unique_ptr<ClockControl> m_clock;
    std::unique_ptr<SignInFixture> m_signIn;
};

QUICK_TEST_MAIN_WITH_SETUP(views, ViewsSetup)
#include "tst_views.moc"
