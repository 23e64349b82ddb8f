#pragma once

#include <QSemaphore>

namespace tessarine {

// On X11 with OpenGL, the first window made loads the GL driver (with Mesa: its GLX vendor library, the DRI driver
// and LLVM), tens of milliseconds on the thread that makes it. A worker loads it at start instead, while the
// type loader reads the views.
class GraphicsDriverWarmUp {
public:
    GraphicsDriverWarmUp();
    // Waits if it is still loading, as the end does.
    ~GraphicsDriverWarmUp();
    GraphicsDriverWarmUp(const GraphicsDriverWarmUp &) = delete;
    GraphicsDriverWarmUp &operator=(const GraphicsDriverWarmUp &) = delete;

    // The platform sets up its GL integration once, unguarded: the first window waits for the worker's.
    void waitUntilLoaded();

private:
    QSemaphore m_loaded;
    bool m_waited = false;
};

} // namespace tessarine
