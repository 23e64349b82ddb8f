#pragma once

namespace tessarine {

// A web view embedded in the program's window, as some platforms offer one. The desktop has none.
class EmbeddedWebView {
public:
    virtual ~EmbeddedWebView() = default;
    // Asks the platform for a controller of an embedded web view; false, at once, where there is none.
    virtual bool requestController() = 0;
};

} // namespace tessarine
