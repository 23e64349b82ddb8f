#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace tessarine {

// The search placeholder searches nothing: whatever is typed, it offers the same five rows.
class SearchBarAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)

public:
    using QObject::QObject;

    static QStringList suggestions();
};

} // namespace tessarine
