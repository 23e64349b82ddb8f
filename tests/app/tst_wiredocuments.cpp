#include "app/documents/wiredocuments.h"

#include <QTest>

using namespace tessarine;

// Each document's exact text is pinned where it is sent (the prepared texts of the GraphQL reader's tests, the
// bodies the version gate, the report and the start-up send); this pins which file each name stands for.
class WireDocumentsTest : public QObject {
    Q_OBJECT

private slots:
    void eachNameIsItsOwnPreparedDocument_data()
    {
        QTest::addColumn<WireDocument>("document");
        QTest::addColumn<QString>("rootField");
        QTest::addColumn<bool>("mutation");
        QTest::newRow("version") << WireDocument::Version << "version" << false;
        QTest::newRow("totalsize") << WireDocument::TotalSize << "totalsize" << false;
        QTest::newRow("all movie names") << WireDocument::AllMovieNames << "allMovieNames" << false;
        QTest::newRow("all series names") << WireDocument::AllSeriesNames << "allSeriesNames" << false;
        QTest::newRow("movie") << WireDocument::Movie << "movie" << false;
        QTest::newRow("series") << WireDocument::Series << "series" << false;
        QTest::newRow("movie of a series") << WireDocument::MovieSeries << "movieseries" << false;
        QTest::newRow("report") << WireDocument::Report << "report" << true;
    }

    void eachNameIsItsOwnPreparedDocument()
    {
        QFETCH(WireDocument, document);
        QFETCH(QString, rootField);
        QFETCH(bool, mutation);
        const Operation operation = wireOperation(document, { { "movieName", "Alpha" } });
        QVERIFY2(operation.isValid(), qPrintable(operation.problem()));
        QCOMPARE(operation.isMutation(), mutation);
        QStringList fields;
        for (const graphql::Selection &selection : operation.definition().selectionSet.selections)
            if (const auto *field = std::get_if<graphql::Field>(&selection.kind); field && field->name != "__typename")
                fields << QString::fromStdString(field->name);
        QCOMPARE(fields.value(0), rootField);
        QCOMPARE(wireDocumentName(document), rootField.toLower());
        QCOMPARE(allWireDocuments.at(size_t(document)), document);
        QCOMPARE(operation.variables(), QJsonObject({ { "movieName", "Alpha" } }));
        // Made again, it is the same operation, and other variables make another.
        QCOMPARE(wireOperation(document, { { "movieName", "Alpha" } }), operation);
        QVERIFY(wireOperation(document, { { "movieName", "Beta" } }) != operation);
    }
};

QTEST_GUILESS_MAIN(WireDocumentsTest)
#include "tst_wiredocuments.moc"
