#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace tessarine {

class HttpLink;

// Why the version check gave no version, or the version the service reported.
struct FetchedVersion {
    std::optional<QString> version;
    QString failure; // the failure's text when there is no version
};

// Asks the service for the current client version on a one-shot client of its own, made for this call.
// `done` runs once, unless `context` is destroyed first. A failure is an OperationError, or a `version`
// that is absent, null or not text.
void fetchversion(HttpLink &link, QObject *context, std::function<void(const FetchedVersion &)> done);

} // namespace tessarine
