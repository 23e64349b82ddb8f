#pragma once

#include "store/result.h"
#include "store/value.h"

#include <QString>

namespace tessarine {

class DataProtector;

// How the access token is kept under "access_token": a byte list that starts with a fixed magic and a version, then
// the protected token, so it can never be taken for the plain text that earlier installations stored.
namespace storedtoken {

// The value to store for `token`; a failure when it could not be protected.
Result<store::Value> seal(DataProtector &protector, const QString &token);

// The token a stored value holds: a text as it is, a sealed byte list turned back. A failure for a value that cannot
// be turned back (made by another user or under a lost key, damaged, of another kind).
Result<QString> open(DataProtector &protector, const store::Value &stored);

} // namespace storedtoken
} // namespace tessarine
