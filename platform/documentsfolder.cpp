/*
 * Asks Qt for the writable Documents location and fills either the path or the error, not both.
 */
#include "platform/documentsfolder.h"

#include <QStandardPaths>

namespace tessarine {

DocumentsFolderLookup locateDocumentsFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        return { {}, QStringLiteral("the system names no Documents folder for this user") };
    return { path, {} };
}

} // namespace tessarine
