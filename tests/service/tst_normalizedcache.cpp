/*
 * Checks what a NormalizedCache stores from a query's answer and what later documents can read
 * back from it. The test methods follow one pattern: build an Operation from document text and
 * variables, write a JSON answer under it, then read through the same or another Operation and
 * compare the result with an expected object or with nothing. Each method starts with a fresh
 * cache, so the methods don't depend on each other, but the steps inside one do, because later
 * reads rely on earlier writes. The table-driven test runs once for each row that its data method
 * adds.
 */
#include "service/normalizedcache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tessarine;

namespace {

// Malformed JSON gives an empty object here, not an error, so a typo in a literal shows up as a
// failed comparison. Key order in the literal doesn't matter, because QJsonObject compares by key.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The text is the same for every name; only the variables differ. Two calls with different names
// therefore test that argument values, not just document text, select the stored field.
Operation movieQuery(const QString &name)
{
    return Operation::fromText(u"query GetMovie($movieName: String!) {\n"
                               u"  movie(movie_name: $movieName) { movie_name size_mb img_data }\n}",
        QJsonObject { { "movieName", name } });
}

} // namespace

// The normalized cache alone: what it keeps of an answer, and what a document can read back from it.
class NormalizedCacheTest : public QObject {
    Q_OBJECT

private slots:
    void theCacheFindsCompleteAnswersOnly()
    {
        NormalizedCache cache;
        // The answer carries __typename although the document doesn't select it, and reads are
        // expected to return it as well. The size is a string and the image is null, and both must
        // come back unchanged.
        const QJsonObject data = object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"Alpha",)"
                                        R"("size_mb":"700","img_data":null}})");
        // The return value tells whether the write changed anything stored, so the first write
        // into an empty cache must give true.
        QVERIFY(cache.write(movieQuery("Alpha"), data));
        QVERIFY(!cache.write(movieQuery("Alpha"), data)); // the same answer again changes nothing

        QCOMPARE(cache.read(movieQuery("Alpha")), data);
        QCOMPARE(cache.read(movieQuery("Beta")), std::nullopt); // other arguments, other root field
        // More fields than were stored: incomplete.
        QCOMPARE(cache.read(Operation::fromText(u"query($movieName: String!) { movie(movie_name: $movieName) "
                                                u"{ movie_name telegram } }",
                     QJsonObject { { "movieName", "Alpha" } })),
            std::nullopt);
        // Fewer fields, an alias, a literal argument and a fragment all read from the same stored field.
        QCOMPARE(cache.read(Operation::fromText(
                     u"{ m: movie(movie_name: \"Alpha\") { ...F } } fragment F on Movie { size: size_mb }")),
            object(R"({"__typename":"Query","m":{"__typename":"Movie","size":"700"}})"));
        // A field holding null is a complete answer.
        QVERIFY(cache.write(movieQuery("Gone"), object(R"({"__typename":"Query","movie":null})")));
        // The result is an object whose movie is null, which is different from std::nullopt: the
        // first says the answer is known, the second that it isn't.
        QCOMPARE(cache.read(movieQuery("Gone")), object(R"({"__typename":"Query","movie":null})"));
        // An answer without a selected field leaves it unknown.
        QVERIFY(cache.write(Operation::fromText(u"{ version totalsize }"), object(R"({"version":"v3.0.0"})")));
        // A read is all or nothing: version was stored, but the missing totalsize makes the whole
        // read fail. The last check of this method reads version alone and gets it.
        QCOMPARE(cache.read(Operation::fromText(u"{ version totalsize }")), std::nullopt);
        // A stored inline object that lacks a selected field, at any depth, is no complete answer.
        QVERIFY(cache.write(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name } } } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","info":{"__typename":"Info",)"
                   R"("cast":{"__typename":"Cast","name":"n"}}}})")));
        // Here the unknown field is role, at the deepest level, inside cast.
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name role } } } }")),
            std::nullopt);
        // Here year is missing one level higher, in info, while everything selected inside cast is
        // stored.
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { year cast { name } } } }")),
            std::nullopt);
        // The selection that was written can be read, so the two misses above come from the added
        // fields and not from the nesting itself.
        QVERIFY(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name } } } }")));
        // Root fields from different answers meet in one root record.
        QCOMPARE(
            cache.read(Operation::fromText(u"{ version }")), object(R"({"__typename":"Query","version":"v3.0.0"})"));
    }

    void inlineObjectsMergeAndEntitiesAreSharedByTypeAndId()
    {
        NormalizedCache cache;
        // No id: the object stays inline under its field, and two documents' selections merge there.
        cache.write(Operation::fromText(u"{ series(series_name: \"S\") { series_name } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","series_name":"S"}})"));
        // This answer lacks series_name. If the write replaced the stored object and didn't merge
        // into it, the combined read below would find nothing.
        cache.write(Operation::fromText(u"{ series(series_name: \"S\") { moviename_ref } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","moviename_ref":{"children":["a"]}}})"));
        // moviename_ref is selected without subfields although its value is an object, so that
        // value is expected back whole.
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { series_name moviename_ref } }")),
            object(R"({"__typename":"Query","series":{"__typename":"Series","series_name":"S",)"
                   R"("moviename_ref":{"children":["a"]}}})"));

        // With an id: one record, so a mutation's answer updates what every query reads.
        const Operation list = Operation::fromText(u"{ picks { id title } }");
        // One id is a number and the other a string, and each must come back in the form it was
        // sent.
        cache.write(list,
            object(R"({"__typename":"Query","picks":[{"__typename":"Pick","id":1,"title":"old"},)"
                   R"({"__typename":"Pick","id":"2","title":"two"}]})"));
        // The root field is rename, not picks, so the only link to the stored list is the type
        // Pick with id 1. The write returns true because the title goes from "old" to "new".
        QVERIFY(cache.write(Operation::fromText(u"mutation { rename(id: 1) { id title } }"),
            object(R"({"__typename":"Mutation","rename":{"__typename":"Pick","id":1,"title":"new"}})")));
        // The list itself was not written again. Its first entry shows the new title through the
        // shared record, while the entry with id "2" keeps its own.
        QCOMPARE(cache.read(list),
            object(R"({"__typename":"Query","picks":[{"__typename":"Pick","id":1,"title":"new"},)"
                   R"({"__typename":"Pick","id":"2","title":"two"}]})"));
    }

    // A stored root field is told apart by its arguments as values, not as text. For example, [1,
    // 2.5] and [1.0, 25e-1] are equal, and the order of arguments or of object keys is ignored,
    // but the order of list items counts.
    void argumentsNameOneRootFieldWhateverTheirOrderOrSpelling()
    {
        NormalizedCache cache;
        const QJsonObject found = object(R"({"__typename":"Query","find":{"__typename":"Hit","title":"one"}})");
        QVERIFY(cache.write(
            Operation::fromText(u"{ find(b: [1, 2.5], a: {y: \"q\\\"uote\", x: null}) { title } }"), found));
        // The same values in another order, spelling or through variables name the same field.
        QCOMPARE(
            cache.read(Operation::fromText(u"{ find(a: {x: null, y: \"q\\\"uote\"}, b: [1.0, 25e-1]) { title } }")),
            found);
        // The values now arrive as JSON and not as literals in the document. Both escapes decode
        // to the same string, q"uote, so the field must match.
        QCOMPARE(
            cache.read(Operation::fromText(u"query($a: In, $b: [Float]) { find(a: $a, b: $b) { title } }",
                QJsonObject { { "a", object("{\"y\":\"q\\\"uote\",\"x\":null}") }, { "b", QJsonArray { 1, 2.5 } } })),
            found);
        // Other values name other fields.
        for (const char16_t *text :
            { u"{ find(b: [1, 2.5]) { title } }", u"{ find(a: {y: \"q\\\"uote\"}, b: [1, 2.5]) { title } }",
                u"{ find(a: {x: null, y: \"q\\\\\\\"uote\"}, b: [1, 2.5]) { title } }",
                u"{ find(a: {x: null, y: \"q\\\"uote\"}, b: [2.5, 1]) { title } }" }) {
            // The four texts differ from the stored field in one way each: the argument a is
            // absent, the key x is absent where null was stored, the string has an extra
            // backslash, and the list is reversed.
            const Operation other = Operation::fromText(QString::fromUtf16(text));
            // Without this check, a text that fails to parse could also read as nothing and pass
            // the next comparison for the wrong reason.
            QVERIFY2(other.isValid(), qPrintable(QString::fromUtf16(text)));
            QCOMPARE(cache.read(other), std::nullopt);
        }
        // A number and a string with the same digits are different arguments.
        cache.write(Operation::fromText(u"{ n(v: 1) }"), object(R"({"__typename":"Query","n":"number"})"));
        // Both writes come before both reads, so if the two arguments shared one name, this write
        // would replace "number" and the next check would fail.
        cache.write(Operation::fromText(u"{ n(v: \"1\") }"), object(R"({"__typename":"Query","n":"string"})"));
        QCOMPARE(cache.read(Operation::fromText(u"{ n(v: 1.0) }")), object(R"({"__typename":"Query","n":"number"})"));
        QCOMPARE(cache.read(Operation::fromText(u"{ n(v: \"1\") }")), object(R"({"__typename":"Query","n":"string"})"));
    }

    void inlineObjectsKeepOnlyTheSelectedFields()
    {
        NormalizedCache cache;
        // A field selected twice is one field; a field the answer adds unasked is not kept.
        const Operation name = Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name movie_name } }");
        QVERIFY(cache.write(
            name, object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"700"}})")));
        QCOMPARE(cache.read(name), object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A"}})"));
        const Operation size = Operation::fromText(u"{ movie(movie_name: \"A\") { size_mb } }");
        // The first answer did hold size_mb "700", but its document didn't select it. This read
        // has to come before the write below, which stores the field.
        QCOMPARE(cache.read(size), std::nullopt);
        // A later answer replaces the values it holds and keeps the rest.
        QVERIFY(cache.write(size, object(R"({"__typename":"Query","movie":{"__typename":"Movie","size_mb":"800"}})")));
        QCOMPARE(cache.read(Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name size_mb } }")),
            object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"800"}})"));
        // An alias reads a stored field a second time.
        QCOMPARE(cache.read(Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name size_mb again: size_mb } }")),
            object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"800",)"
                   R"("again":"800"}})"));
    }

    // `written` stores each of `answers` in turn; then `read` finds `expected`, or nothing where that is empty.
    // The program's own documents use none of these, but any document a view is given can.
    void directivesTypeConditionsAndListsDecideWhatIsKeptAndRead_data()
    {
        // Each row supplies its values in the order of these columns and with these types. Empty
        // variables parse to an empty object, which suits documents that declare none.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("writtenVariables");
        QTest::addColumn<QByteArrayList>("answers");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("readVariables");
        QTest::addColumn<QByteArray>("expected");

        // The same text serves as writer and reader; the value of $s alone decides whether size_mb
        // is part of the selection.
        const QString skipSize
            = QStringLiteral("query($s: Boolean!) { movie(movie_name: \"A\") { movie_name size_mb @skip(if: $s) } }");
        const QByteArray nameOnly = R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A"}})";
        const QByteArray nameAndSize
            = R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"700"}})";
        QTest::newRow("@skip(if: true) leaves its field out of what an answer needs")
            << skipSize << QByteArray(R"({"s":true})") << QByteArrayList { nameOnly } << skipSize
            << QByteArray(R"({"s":true})") << nameOnly;
        // The write ran with s true, so size_mb was not needed then. The read with s false selects
        // it, and it was never stored.
        QTest::newRow("@skip(if: false) needs the field")
            << skipSize << QByteArray(R"({"s":true})") << QByteArrayList { nameOnly } << skipSize
            << QByteArray(R"({"s":false})") << QByteArray();
        // The answer offers "700", but the directive is applied when writing too, so a plain read
        // of size_mb finds nothing.
        QTest::newRow("a skipped field is not kept from an answer that holds it")
            << skipSize << QByteArray(R"({"s":true})") << QByteArrayList { nameAndSize }
            << QStringLiteral("{ movie(movie_name: \"A\") { size_mb } }") << QByteArray() << QByteArray();
        // The directive sits on an inline fragment without a type condition, so it governs
        // everything inside the braces.
        const QString includeSize = QStringLiteral(
            "query($i: Boolean!) { movie(movie_name: \"A\") { movie_name ... @include(if: $i) { size_mb } } }");
        const QString plain = QStringLiteral("{ movie(movie_name: \"A\") { movie_name size_mb } }");
        QTest::newRow("@include(if: true) reads what a plain document kept")
            << plain << QByteArray() << QByteArrayList { nameAndSize } << includeSize << QByteArray(R"({"i":true})")
            << nameAndSize;
        // The size is stored but not selected, so the result must leave it out and not return all
        // that is known.
        QTest::newRow("@include(if: false) reads without the field")
            << plain << QByteArray() << QByteArrayList { nameAndSize } << includeSize << QByteArray(R"({"i":false})")
            << nameOnly;

        const QString seriesFields = QStringLiteral("{ entry(name: \"A\") { name ... on Series { episodes } } }");
        const QByteArray movieEntry = R"({"__typename":"Query","entry":{"__typename":"Movie","name":"A"}})";
        QTest::newRow("an inline fragment on another type is not needed")
            << seriesFields << QByteArray() << QByteArrayList { movieEntry } << seriesFields << QByteArray()
            << movieEntry;
        // The stored entry is a Movie, so this condition holds and size_mb is required; no answer
        // gave it, so the read fails.
        QTest::newRow("an inline fragment on the object's type is needed")
            << seriesFields << QByteArray() << QByteArrayList { movieEntry }
            << QStringLiteral("{ entry(name: \"A\") { name ... on Movie { size_mb } } }") << QByteArray()
            << QByteArray();
        const QString namedSeriesFields
            = QStringLiteral("{ entry(name: \"A\") { name ...S } } fragment S on Series { episodes }");
        QTest::newRow("a named fragment on another type is not needed")
            << namedSeriesFields << QByteArray() << QByteArrayList { movieEntry } << namedSeriesFields << QByteArray()
            << movieEntry;
        // The answer has episodes 3 on a Movie. The fragment applies only to Series, so the value
        // is dropped on writing and the later unconditional read finds nothing.
        QTest::newRow("a fragment on another type keeps nothing of the answer")
            << seriesFields << QByteArray()
            << QByteArrayList { R"({"__typename":"Query","entry":{"__typename":"Movie","name":"A","episodes":3}})" }
            << QStringLiteral("{ entry(name: \"A\") { episodes } }") << QByteArray() << QByteArray();

        const QString picks = QStringLiteral("{ picks { id title } }");
        const QByteArray threePicks
            = R"({"__typename":"Query","picks":[{"__typename":"Pick","id":1,"title":"a"},)"
              R"({"__typename":"Pick","id":2,"title":"b"},{"__typename":"Pick","id":3,"title":"c"}]})";
        // This list is shorter than the one above and also in another order, id 3 before id 1, so
        // the later answer must decide the order as well as the length.
        const QByteArray twoPicks = R"({"__typename":"Query","picks":[{"__typename":"Pick","id":3,"title":"c"},)"
                                    R"({"__typename":"Pick","id":1,"title":"a"}]})";
        QTest::newRow("a list of entities that shrinks holds only the later answer's")
            << picks << QByteArray() << QByteArrayList { threePicks, twoPicks } << picks << QByteArray() << twoPicks;
        QTest::newRow("a list of entities that grows holds every later one")
            << picks << QByteArray() << QByteArrayList { twoPicks, threePicks } << picks << QByteArray() << threePicks;
        const QString shelf = QStringLiteral("{ shelf { name } }");
        const QByteArray oneBook = R"({"__typename":"Query","shelf":[{"__typename":"Book","name":"z"}]})";
        // These objects have no id. Merging by position must not leave "b" and "c" behind: only
        // "z" may remain.
        QTest::newRow("a list of inline objects that shrinks holds only the later answer's")
            << shelf << QByteArray()
            << QByteArrayList { R"({"__typename":"Query","shelf":[{"__typename":"Book","name":"a"},)"
                                R"({"__typename":"Book","name":"b"},{"__typename":"Book","name":"c"}]})",
                   oneBook }
            << shelf << QByteArray() << oneBook;
        // An empty list is a complete answer, so the read returns it and neither fails nor shows
        // the old book.
        QTest::newRow("an empty list replaces a full one")
            << shelf << QByteArray() << QByteArrayList { oneBook, R"({"__typename":"Query","shelf":[]})" } << shelf
            << QByteArray() << QByteArray(R"({"__typename":"Query","shelf":[]})");
    }

    void directivesTypeConditionsAndListsDecideWhatIsKeptAndRead()
    {
        QFETCH(QString, written);
        QFETCH(QByteArray, writtenVariables);
        QFETCH(QByteArrayList, answers);
        QFETCH(QString, read);
        QFETCH(QByteArray, readVariables);
        QFETCH(QByteArray, expected);
        NormalizedCache cache;
        // The variables are bound when the Operation is built, so all answers of a row go in under
        // the same arguments.
        const Operation writer = Operation::fromText(written, QJsonDocument::fromJson(writtenVariables).object());
        // A failed check leaves the function at once, so a row with a bad document stops here and
        // doesn't go on to a misleading comparison.
        QVERIFY2(writer.isValid(), qPrintable(written));
        // The results of the writes are ignored, since the rows describe only what can be read
        // after the last answer.
        for (const QByteArray &answer : answers)
            cache.write(writer, QJsonDocument::fromJson(answer).object());
        const Operation reader = Operation::fromText(read, QJsonDocument::fromJson(readVariables).object());
        QVERIFY2(reader.isValid(), qPrintable(read));
        const std::optional<QJsonObject> found = cache.read(reader);
        // Empty bytes mean that nothing may be found. An expected empty list is still a full JSON
        // object, so it takes the other branch.
        if (expected.isEmpty())
            QCOMPARE(found, std::nullopt);
        else
            QCOMPARE(found, QJsonDocument::fromJson(expected).object());
    }
};

// Generates a main function with a QCoreApplication, so the test runs without a display. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(NormalizedCacheTest)
#include "tst_normalizedcache.moc"
