#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRect>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tessarine {

// Remembers the window's size, position and maximised state across runs. They are the user's window state, kept
// with QSettings in the standard config location under the application's names, not the program's settings.
// Declared inside the window, it puts the last run's placement back before the window first shows; a placement
// that no longer fits any screen (a monitor gone, a smaller display) is brought onto the screen instead.
class WindowPlacement : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    QML_ELEMENT

public:
    explicit WindowPlacement(QObject *parent = nullptr);
    ~WindowPlacement() override;

    QWindow *window() const;
    void setWindow(QWindow *window);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void windowChanged();

private:
    void restore();
    void follow();
    void save() const;

    QPointer<QWindow> m_window;
    // The window's last geometry while neither maximised nor full screen: what it returns to.
    QRect m_normalGeometry;
    bool m_maximized = false;
};

} // namespace tessarine
