#include "app/shell/graphicsdriverwarmup.h"

#include "app/shell/startuptimeline.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QThreadPool>

namespace tessarine {

namespace {

// Measured on X11 only; elsewhere the driver loads as the window is made. Until a window is made, Qt Quick's
// answer to which API it will use leaves out the adaptation the environment asks for (the software renderer draws
// with no GL driver at all): that request is read here as Qt reads it.
bool loadsTheDriverWithTheFirstWindow()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        && qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE")
        && QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
}

} // namespace

GraphicsDriverWarmUp::GraphicsDriverWarmUp()
{
    if (!loadsTheDriverWithTheFirstWindow()) {
        m_loaded.release();
        return;
    }
    QThreadPool::globalInstance()->start([this] {
        // Asking what the platform's OpenGL can do sets up its GL integration, which loads the driver.
        QOpenGLContext::supportsThreadedOpenGL();
        markStartup("graphics-driver");
        m_loaded.release();
    });
}

GraphicsDriverWarmUp::~GraphicsDriverWarmUp()
{
    waitUntilLoaded();
}

void GraphicsDriverWarmUp::waitUntilLoaded()
{
    if (m_waited)
        return;
    m_loaded.acquire();
    m_waited = true;
}

} // namespace tessarine
