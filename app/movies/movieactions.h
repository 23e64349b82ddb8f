#pragma once

#include "app/movies/movierecord.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace tessarine {

class HttpLink;

// The addresses and the report behind the details overlay's action row, apart from any card, so that a
// delayed action still works when its card has left the screen.

// The download page: `webBase` + "cdn/subdir1/" with moviename, streamtape_code and doodstream_code, in
// that order, each value encoded as a query component. None when the record lacks one of them as text.
std::optional<QUrl> downloadPageAddress(const QUrl &webBase, const MovieRecord &record);

// The bot link with "?start=" and the standard padded Base64 of the UTF-8 bytes of "text=" + `telegram`,
// appended as it is. None when the record has no `telegram` text.
std::optional<QString> telegramLink(const QUrl &botLink, const MovieRecord &record);

// What a report came to: the answer's `is_reported`, or the failure's text ("Exception: ...").
struct ReportOutcome {
    std::optional<qint64> isReported;
    QString failure;
};

// Runs the `report` mutation for `movieName` on a client made for this one call (a new, empty cache on
// the shared link), owned by `owner` until the answer is read. `done` runs once, later, unless `owner` is
// destroyed first.
void reportMovie(
    HttpLink &link, QObject *owner, const QString &movieName, std::function<void(const ReportOutcome &)> done);

} // namespace tessarine
