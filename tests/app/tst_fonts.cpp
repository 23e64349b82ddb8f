/*
 * Loads the application's font files once, then checks two things about them: that a family name
 * used by a view resolves to the family declared in the file, and that sample text is drawn from
 * the expected file of that family. Each check is a test with a data function beside it that
 * supplies its rows. The second check lays text out and asks for the raw font behind each letter,
 * since the requested font alone would not reveal a fallback.
 */
#include "app/shell/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace tessarine;

namespace {
// Letters of each script a family's files cover.
const QString latin = QStringLiteral("Aa");
const QString latinExtended = QStringLiteral("łőșğŽ");
const QString cyrillic = QStringLiteral("Жжё");
// These letters carry two marks each, which a font covering only Western European Latin often
// lacks.
const QString vietnamese = QStringLiteral("ệử");
} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other tests, which look the families up in the font database and depend on
    // this load.
    void initTestCase() { QVERIFY(loadFonts(QStringLiteral(TESSARINE_ASSETS_ROOT "assets")) >= 6); }

    void theFamiliesAnswerToTheNamesTheViewsUse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("declared");
        QTest::newRow("Merriweather") << "Merriweather"
                                      << "Merriweather";
        QTest::newRow("Pacifico") << "Pacifico"
                                  << "Pacifico";
        // The view's name has no space while the file declares one, so this row passes only if the
        // first name leads to the second.
        QTest::newRow("ProtestRevolution") << "ProtestRevolution"
                                           << "Protest Revolution";
        QTest::newRow("ProtestRiot") << "ProtestRiot"
                                     << "Protest Riot";
    }

    void theFamiliesAnswerToTheNamesTheViewsUse()
    {
        QFETCH(QString, name);
        QFETCH(QString, declared);
        // Checked first, so that a family that was never loaded is reported by name rather than as
        // a failed lookup below.
        QVERIFY2(QFontDatabase::families().contains(declared), qPrintable(declared));
        // QFontInfo describes the font that was really matched, whereas QFont::family() would only
        // repeat the requested name.
        QCOMPARE(QFontInfo(QFont(name)).family(), declared);
    }

    // A title in any letters of the scripts its family has is drawn wholly in that family, from the file of the
    // weight the view asks for (or the nearest the family has), never from a fallback family or a synthesised bold.
    void everyLetterOfATitleStaysInItsFamily_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("fileStyle");
        QTest::addColumn<QString>("text");
        const QString everyScript = latin + latinExtended + cyrillic + vietnamese;
        // Cyrillic is left out for the two families whose rows use this text.
        const QString latinScripts = latin + latinExtended + vietnamese;
        QTest::newRow("overlay title, Merriweather 700") << "Merriweather" << 700 << "Merriweather"
                                                         << "Bold" << everyScript;
        QTest::newRow("size line, Merriweather 400") << "Merriweather" << 400 << "Merriweather"
                                                     << "Regular" << everyScript;
        // No file of weight 200 is expected here: the request has to settle on the Light one.
        QTest::newRow("outdated screen, Merriweather 200") << "Merriweather" << 200 << "Merriweather"
                                                           << "Light" << everyScript;
        QTest::newRow("Telegram, Pacifico 400") << "Pacifico" << 400 << "Pacifico"
                                                << "Regular" << everyScript;
        // Asking for 900 must still give the Regular file.
        QTest::newRow("card title, ProtestRevolution 900") << "ProtestRevolution" << 900 << "Protest Revolution"
                                                           << "Regular" << latinScripts;
        QTest::newRow("System title, ProtestRevolution 400") << "ProtestRevolution" << 400 << "Protest Revolution"
                                                             << "Regular" << latinScripts;
        QTest::newRow("System info, ProtestRiot 400") << "ProtestRiot" << 400 << "Protest Riot"
                                                      << "Regular" << latinScripts;
    }

    void everyLetterOfATitleStaysInItsFamily()
    {
        QFETCH(QString, name);
        QFETCH(int, weight);
        QFETCH(QString, declared);
        QFETCH(QString, fileStyle);
        QFETCH(QString, text);
        QFont font(name);
        font.setPixelSize(18);
        font.setWeight(QFont::Weight(weight));
        QTextLayout layout(text, font);
        layout.beginLayout();
        // No line width is set, so the whole text lands on this one line.
        layout.createLine();
        layout.endLayout();
        // Steps by UTF-16 unit, which equals one letter only while the sample letters stay
        // precomposed.
        for (int at = 0; at < text.size(); ++at) {
            const QList<QGlyphRun> runs = layout.glyphRuns(at, 1);
            QCOMPARE(runs.size(), 1);
            const QRawFont used = runs.first().rawFont();
            const QString letter = text.at(at);
            // A family reached through a substitute comes back in lower case.
            QVERIFY2(used.familyName().compare(declared, Qt::CaseInsensitive) == 0,
                qPrintable(letter + " drawn in " + used.familyName()));
            QVERIFY2(used.styleName() == fileStyle, qPrintable(letter + " drawn from " + used.styleName()));
            // Glyph index 0 is the font's missing-glyph box, so the right family alone does not
            // prove that the letter exists in it.
            for (const quint32 glyph : runs.first().glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(letter + " has no glyph"));
        }
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
