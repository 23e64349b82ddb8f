#pragma once

#include <QStringList>
#include <optional>
#include <vector>

namespace tessarine {

enum class EditStep { Keep, Remove, Insert };

// The shortest way to turn `from` into `to`, one element at a time (Myers' algorithm): Keep takes the next
// element of both, Remove the next of `from`, Insert the next of `to`. None when it takes more than `maxEdits`
// removals and insertions, which bounds both the time and the memory the search may take.
std::optional<std::vector<EditStep>> shortestEditScript(const QStringList &from, const QStringList &to, int maxEdits);

} // namespace tessarine
