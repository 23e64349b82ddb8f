#pragma once

class QUrl;

namespace tessarine {

// Hands an address to the user's default browser. The answer says whether that worked;
// the program never acts on it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace tessarine
