#include "app/shell/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

namespace tessarine {

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString maximizedKey = QStringLiteral("window/maximized");

// A file of its own in the program's config folder.
QString placementFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/window.conf");
}

// The screen showing most of `rect`, or none when no screen shows any of it.
QScreen *screenShowing(const QRect &rect)
{
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(rect);
        const qint64 area = qint64(shown.width()) * shown.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// `size` within the window's limits and the screen's free area; the window's minimum wins over the screen.
QSize fittedSize(const QWindow &window, QSize size, const QRect &available)
{
    size = size.boundedTo(available.size()).boundedTo(window.maximumSize());
    return size.expandedTo(window.minimumSize());
}

// `rect` moved, as little as it takes, to lie inside `available` (its top-left corner first when it cannot).
QRect movedInside(QRect rect, const QRect &available)
{
    rect.moveRight(qMin(rect.right(), available.right()));
    rect.moveBottom(qMin(rect.bottom(), available.bottom()));
    rect.moveLeft(qMax(rect.left(), available.left()));
    rect.moveTop(qMax(rect.top(), available.top()));
    return rect;
}

} // namespace

WindowPlacement::WindowPlacement(QObject *parent)
    : QObject(parent)
{
}

WindowPlacement::~WindowPlacement()
{
    save();
}

QWindow *WindowPlacement::window() const
{
    return m_window;
}

void WindowPlacement::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->disconnect(this);
    m_window = window;
    emit windowChanged();
}

void WindowPlacement::componentComplete()
{
    if (!m_window)
        return;
    restore();
    m_normalGeometry = m_window->geometry();
    m_maximized = m_window->windowStates().testFlag(Qt::WindowMaximized);
    for (auto changed : { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(m_window, changed, this, &WindowPlacement::follow);
    connect(m_window, &QWindow::windowStateChanged, this, &WindowPlacement::follow);
    // Closing the window hides it; the geometry is still the user's then, so it is written at once.
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            save();
    });
}

void WindowPlacement::restore()
{
    const QSettings settings(placementFile(), QSettings::IniFormat);
    const QRect saved = settings.value(geometryKey).toRect();
    const QRect wanted = saved.isValid() ? saved : m_window->geometry();
    // A saved place that no screen shows any more (a monitor gone) is left to the desktop; the size is kept.
    QScreen *screenShown = saved.isValid() ? screenShowing(saved) : nullptr;
    QScreen *screen = screenShown ? screenShown : m_window->screen();
    const QSize size = screen ? fittedSize(*m_window, wanted.size(), screen->availableGeometry()) : wanted.size();
    if (screenShown)
        m_window->setGeometry(movedInside(QRect(wanted.topLeft(), size), screenShown->availableGeometry()));
    else
        m_window->resize(size);
    // Through the property: a QML window shows itself when complete with the visibility it was given, and would
    // put a window state set here back to normal.
    if (settings.value(maximizedKey).toBool())
        m_window->setProperty("visibility", QWindow::Maximized);
}

void WindowPlacement::follow()
{
    const Qt::WindowStates states = m_window->windowStates();
    if (states.testFlag(Qt::WindowMinimized))
        return;
    m_maximized = states.testFlag(Qt::WindowMaximized);
    if (!m_maximized && !states.testFlag(Qt::WindowFullScreen))
        m_normalGeometry = m_window->geometry();
}

void WindowPlacement::save() const
{
    if (!m_normalGeometry.isValid())
        return;
    QSettings settings(placementFile(), QSettings::IniFormat);
    settings.setValue(geometryKey, m_normalGeometry);
    settings.setValue(maximizedKey, m_maximized);
}

} // namespace tessarine
