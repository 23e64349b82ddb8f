/*
 * Registers the font files found one folder deep with Qt's application fonts and ties each folder
 * name to the declared families through font substitution. The title font is derived from the
 * application's font as it stands at the call. Measuring a short text is what gets a font's engine
 * made ahead of its first use.
 */
#include "app/shell/fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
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
            // A file Qt cannot register gets id -1: it is logged and left out of the count, and
            // the remaining files still load.
            if (id < 0) {
                qCWarning(lcFonts) << "cannot load font" << familyDir.filePath(file);
                continue;
            }
            ++loaded;
            for (const QString &declared : QFontDatabase::applicationFontFamilies(id)) {
                // A folder named exactly as its family needs no substitution.
                if (declared != family && !QFont::substitutes(family).contains(declared))
                    QFont::insertSubstitution(family, declared);
            }
        }
    }
    return loaded;
}

QFont appBarTitleFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(20);
    font.setWeight(QFont::Medium);
    return font;
}

void prepareFont(const QFont &font)
{
    // Text in a Latin script, as the views' is: the engine is made for the script the text asks for.
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("Aa"));
}

} // namespace tessarine
