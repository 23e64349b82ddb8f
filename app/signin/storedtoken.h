#pragma once

#include "store/value.h"

#include <QString>
#include <optional>

namespace tessarine {

class DataProtector;

// How the access token is kept under "access_token": a byte list that starts with a fixed magic and a version, then
// the protected token, so it can never be taken for the plain text that earlier installations stored.
namespace storedtoken {

// The value to store for `token`, or nothing when it could not be protected (`error` says why).
std::optional<store::Value> seal(DataProtector &protector, const QString &token, std::string &error);

// The token a stored value holds: a text as it is, a sealed byte list turned back. Nothing for a value that cannot
// be turned back (made by another user or under a lost key, damaged, of another kind); `error` says why.
std::optional<QString> open(DataProtector &protector, const store::Value &stored, std::string &error);

} // namespace storedtoken
} // namespace tessarine
