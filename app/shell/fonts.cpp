/*
 * Registers the .ttf files of each folder under fonts with Qt, and records a font substitution
 * wherever the family a file declares differs from its folder's name.
 */
#include "app/shell/fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFonts, "tessarine.app.fonts", QtInfoMsg)

namespace tessarine {

int loadFonts(const QString &assetsDir)
{
    int loaded = 0;
    const QDir fontsDir(assetsDir + QStringLiteral("/fonts"));
    for (const QString &family : fontsDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir familyDir(fontsDir.filePath(family));
        for (const QString &file : familyDir.entryList({ QStringLiteral("*.ttf") })) {
            const int id = QFontDatabase::addApplicationFont(familyDir.filePath(file));
            // Qt gives -1 for a file it cannot load: that file is logged and left out of the
            // count, and the rest still load.
            if (id < 0) {
                qCWarning(lcFonts) << "cannot load font" << familyDir.filePath(file);
                continue;
            }
            ++loaded;
            for (const QString &declared : QFontDatabase::applicationFontFamilies(id)) {
                // Two files of one folder may declare the same family, which is then listed once.
                if (declared != family && !QFont::substitutes(family).contains(declared))
                    QFont::insertSubstitution(family, declared);
            }
        }
    }
    return loaded;
}

} // namespace tessarine
