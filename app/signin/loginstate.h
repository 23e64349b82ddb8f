#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tessarine {

// The Pro tab's state. It holds nothing: every press starts a sign-in attempt that lives on its own.
class LoginState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Starts one sign-in attempt; presses while one runs start more, side by side.
    Q_INVOKABLE void logi();
};

} // namespace tessarine
