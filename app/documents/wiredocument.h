#pragma once

#include <QString>

namespace tessarine {

// The text of one of the program's GraphQL documents ("movie", "report", ...), kept once as a resource
// file in app/documents so that tests, benchmarks and the stand-in read exactly what the program sends.
QString wireDocument(const QString &name);

} // namespace tessarine
