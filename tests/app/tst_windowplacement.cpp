/*
 * Loads a small QML window with a `WindowPlacement` in it and checks which size, place and
 * maximised state it restores and saves. Each `openWindow` stands for one start of the program and
 * the window's destruction for its end, with the settings file carrying the placement between
 * them. That file lies in a temporary config folder set up by `main`, and `init` deletes it so
 * that every test begins as a first run.
 */
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

// The window the program declares, in small: a default size taller than the offscreen screen, limits, and the
// placement inside it.
static const QByteArray windowSource = R"(
import QtQuick
import Tessarine.Shell

Window {
    id: window
    width: 480
    height: 860
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    WindowPlacement { window: window }
}
)";

class TestWindowPlacement : public QObject {
    Q_OBJECT

public:
    explicit TestWindowPlacement(QString configHome)
        : m_configHome(std::move(configHome))
    {
    }

private slots:
    // Runs before each data row too, so no row sees the placement saved by the one before.
    void init() { QFile::remove(settingsFile()); }

    void firstRunFitsTheDefaultSizeToTheScreen()
    {
        // The width fits and stays 480, while the height is cut: on a screen with 800 available,
        // 860 becomes 800.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.height() < 860, "the offscreen screen is shorter than the default height");
        const auto window = openWindow();
        QCOMPARE(window->size(), QSize(480, available.height()));
    }

    void sizePositionAndMaximisedStateComeBackOnTheNextRun()
    {
        // The two rectangles differ in all four numbers, so a stale value shows, and their
        // different heights let `moveAndWait` notice the second change.
        const QRect first(50, 40, 400, 600);
        const QRect second(60, 30, 420, 640);
        {
            const auto window = openWindow();
            moveAndWait(*window, first);
            window->close();
        }
        QVERIFY2(QFile::exists(settingsFile()), qPrintable(settingsFile()));
        {
            const auto window = openWindow();
            QCOMPARE(window->geometry(), first);
            moveAndWait(*window, second);
            // Maximising also arrives later; the change from the width of 420 shows that it has
            // taken effect before the window is destroyed.
            QSignalSpy maximized(window.get(), &QWindow::widthChanged);
            window->showMaximized();
            QTRY_VERIFY(!maximized.isEmpty());
        } // the program ends with the window still open
        // Maximised, the window keeps the size and place it returns to (offscreen windows cannot show that return).
        QCOMPARE(savedPlacement().value(QStringLiteral("window/geometry")).toRect(), second);
        const auto window = openWindow();
        QVERIFY(window->windowStates().testFlag(Qt::WindowMaximized));
    }

    void savedPlacementsThatNoLongerFitAreBroughtOntoTheScreen_data()
    {
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("topLeft"); // not looked at when null

        QTest::newRow("smaller than the window's minimum")
            << QVariant(QRect(10, 20, 100, 100)) << QSize(360, 560) << QPoint(10, 20);
        QTest::newRow("taller than the screen")
            << QVariant(QRect(10, 20, 400, 5000)) << QSize(400, available.height()) << QPoint();
        // On a screen 800 wide the saved left edge is 700, so 300 of the 400 would stick out; the
        // window must move left to 400 and keep its size.
        QTest::newRow("hanging over the right edge") << QVariant(QRect(available.width() - 100, 20, 400, 560))
                                                     << QSize(400, 560) << QPoint(available.width() - 400, 20);
        QTest::newRow("not a rectangle") << QVariant(QStringLiteral("nonsense"))
                                         << QSize(480, qMin(860, available.height())) << QPoint();
    }

    void savedPlacementsThatNoLongerFitAreBroughtOntoTheScreen()
    {
        QFETCH(QVariant, saved);
        QFETCH(QSize, size);
        QFETCH(QPoint, topLeft);
        // The temporary settings object writes its file when it is destroyed at the end of this
        // statement, before the window opens and reads it.
        savedPlacement().setValue(QStringLiteral("window/geometry"), saved);
        const auto window = openWindow();
        QCOMPARE(window->size(), size);
        // A null point is (0, 0), so a row cannot ask for the very corner of the screen.
        if (!topLeft.isNull())
            QCOMPARE(window->position(), topLeft);
    }

    void aPlaceOnAScreenGoneKeepsOnlyTheSize()
    {
        savedPlacement().setValue(QStringLiteral("window/geometry"), QRect(3000, 2000, 400, 600));
        const auto window = openWindow();
        QCOMPARE(window->size(), QSize(400, 600));
        QVERIFY(window->screen()->availableGeometry().intersects(window->geometry()));
    }

private:
    // The platform reports a move or resize later, as the desktop would; the window says so when it arrives.
    static void moveAndWait(QWindow &window, const QRect &geometry)
    {
        // `geometry` must bring a new height, since an unchanged one sends no signal and the wait
        // would fail.
        QSignalSpy resized(&window, &QWindow::heightChanged);
        window.setGeometry(geometry);
        QTRY_VERIFY(!resized.isEmpty());
    }

    QString settingsFile() const { return m_configHome + QStringLiteral("/tessarine/window.conf"); }
    QSettings savedPlacement() const { return QSettings(settingsFile(), QSettings::IniFormat); }

    // The caller owns the window, which outlives the local component but must go before
    // `m_engine`. A load failure ends the whole run.
    std::unique_ptr<QWindow> openWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData(windowSource, QUrl(QStringLiteral("qrc:/windowplacement_test/Main.qml")));
        std::unique_ptr<QWindow> window(qobject_cast<QWindow *>(component.create()));
        if (!window)
            qFatal("the window did not load: %s", qPrintable(component.errorString()));
        return window;
    }

    QString m_configHome;
    QQmlEngine m_engine;
};

int main(int argc, char *argv[])
{
    // The user's config folder of this run only, where the placement must land.
    QTemporaryDir configHome;
    // Set before the application exists, so nothing can look up the user's real config folder
    // first. The application name below supplies the `tessarine` part of `settingsFile`.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarine"));
    TestWindowPlacement test(configHome.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
