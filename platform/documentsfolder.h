#pragma once

#include <QString>

namespace tessarine {

// The current user's Documents folder, or an error text when the system names none.
struct DocumentsFolderLookup {
    QString path;
    QString error;
};

DocumentsFolderLookup locateDocumentsFolder();

} // namespace tessarine
