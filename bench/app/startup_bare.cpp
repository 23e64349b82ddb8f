#include "firstframe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

// The floor for any app of this kind: a Qt Quick Controls window in the Material style, nothing else.
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        ApplicationWindow {
            width: 480; height: 860; visible: true; title: "bare"
            Material.theme: Material.Dark
            header: ToolBar { Label { text: "bare"; anchors.centerIn: parent } }
        })");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        qFatal("the bare window did not load");
    quitAtFirstFrame(window, [] { return true; });
    return QGuiApplication::exec();
}
