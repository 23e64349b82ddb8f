#pragma once

#include "platform/embeddedwebview.h"

namespace tessarine {

// The desktop offers no embedded web view, so every request fails at once and shows nothing.
class DesktopEmbeddedWebView final : public EmbeddedWebView {
public:
    bool requestController() override { return false; }
};

} // namespace tessarine
