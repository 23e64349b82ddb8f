#include "app/common/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace tessarine;

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadFonts(QStringLiteral(TESSARINE_ASSETS_ROOT "assets")) >= 5); }

    void theFamiliesAnswerToTheNamesTheViewsUse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("declared");
        // The package's files declare the family by the name of their optical size.
        QTest::newRow("Merriweather") << "Merriweather"
                                      << "Merriweather Light 18pt";
        QTest::newRow("Pacifico") << "Pacifico"
                                  << "Pacifico";
        QTest::newRow("ProtestRevolution") << "ProtestRevolution"
                                           << "Protest Revolution";
        QTest::newRow("ProtestRiot") << "ProtestRiot"
                                     << "Protest Riot";
    }

    void theFamiliesAnswerToTheNamesTheViewsUse()
    {
        QFETCH(QString, name);
        QFETCH(QString, declared);
        QVERIFY2(QFontDatabase::families().contains(declared), qPrintable(declared));
        QCOMPARE(QFontInfo(QFont(name)).family(), declared);
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
