#include "firstframe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

// The floor for any app of this kind: a Qt Quick Controls window in the Material style, nothing else. Its steps are
// written as Tessarine's timeline has them, so that the two can be set side by side.
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    writeMoment("bare.timeline: application");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    writeMoment("bare.timeline: engine-made");
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        ApplicationWindow {
            width: 480; height: 860; visible: true; title: "bare"
            Material.theme: Material.Dark
            header: ToolBar { Label { text: "bare"; anchors.centerIn: parent } }
        })");
    writeMoment("bare.timeline: root-view");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        qFatal("the bare window did not load");
    quitAtFirstFrame(window, [] { return true; });
    return QGuiApplication::exec();
}
