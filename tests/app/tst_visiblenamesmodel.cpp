/*
 * Checks a list model that shows a limited number of names, above all that a new list reaches the
 * rows as small edits and not as a reset. Each test fills a fresh model, changes its limit, names
 * or prepared marks, and reads the rows back through the model's roles. Persistent indexes taken
 * before a change tell afterwards which rows survived it and where they stand. Single letters
 * serve as names in most lists, so a whole list reads as one string.
 */
#include "app/query/visiblenamesmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using tessarine::VisibleNamesModel;

// A list's rows as the model gives them, and what a change of names did to rows already built.
class VisibleNamesModelTest : public QObject {
    Q_OBJECT

private:
    static QStringList rows(const VisibleNamesModel &model)
    {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row), VisibleNamesModel::NameRole).toString());
        return shown;
    }

    // Each letter becomes a name of its own: "abc" gives a, b, c, and an empty string gives an
    // empty list.
    static QStringList names(const QString &letters)
    {
        QStringList list;
        for (const QChar letter : letters)
            list.append(letter);
        return list;
    }

private slots:
    void limitAddsAndRemovesAtTheEnd()
    {
        VisibleNamesModel model;
        // The tester listens for the whole test and fails it when the model's signals and its rows
        // disagree, so a wrong announcement is caught even where the final rows are right.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(4);
        model.setNames(names("abcdefghij"));
        QCOMPARE(rows(model), names("abcd"));
        // Held across every limit change below. Rows come and go at the end of the list, so this
        // one must survive; a reset would leave the index invalid, with row -1.
        const QPersistentModelIndex first = model.index(0);
        model.setLimit(8);
        QCOMPARE(rows(model), names("abcdefgh"));
        model.setLimit(16);
        QCOMPARE(rows(model), names("abcdefghij"));
        model.setLimit(2);
        QCOMPARE(rows(model), names("ab"));
        QCOMPARE(first.row(), 0);
    }

    // An answer's list as it came: values that are not texts name no row and take no place among the rows.
    void onlyTextsNameRows()
    {
        VisibleNamesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(3);
        // Eight values, four of them texts. The limit of 3 counts texts, so "c" still shows
        // although it is the sixth value, and a higher limit then brings "d".
        model.setNames(QJsonArray { 1, "a", QJsonValue(), "b", QJsonObject {}, "c", QJsonArray { "x" }, "d" });
        QCOMPARE(model.nameCount(), 4);
        QCOMPARE(rows(model), names("abc"));
        model.setLimit(8);
        QCOMPARE(rows(model), names("abcd"));
        model.setNames(QJsonArray { "a", "b", "c", "d", "e" });
        QCOMPARE(model.nameCount(), 5);
        QCOMPARE(rows(model), names("abcde"));
    }

    // Rows are prepared as their list says, each stretch announced once; a row unprepared when its list no longer
    // builds it, and rows removed and shown again start unprepared.
    void preparedRowsFollowTheirList()
    {
        VisibleNamesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(8);
        model.setNames(names("abcdefgh"));
        const auto prepared = [&model] {
            QString marks;
            for (int row = 0; row < model.rowCount(); ++row)
                marks += model.data(model.index(row), VisibleNamesModel::PreparedRole).toBool() ? u'+' : u'-';
            return marks;
        };
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // Both ends are included: 2 to 4 marks three rows. The next call finds 3 and 4 already
        // marked and announces 5 to 6, and the last one is cut from -3..0 to row 0. That makes
        // three signals.
        model.prepare(2, 4);
        model.prepare(3, 6);
        model.prepare(-3, 0);
        QCOMPARE(prepared(), "+-+++++-");
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(1).at(0).value<QModelIndex>().row(), 5);
        QCOMPARE(changes.at(1).at(1).value<QModelIndex>().row(), 6);

        model.unprepareUnless([](int row) { return row != 3; });
        QCOMPARE(prepared(), "+-+-+++-");
        // Cutting to 5 removes rows 5 to 7 and with them the marks of 5 and 6; the same names
        // return at limit 8 without marks.
        model.setLimit(5);
        model.setLimit(8);
        QCOMPARE(prepared(), "+-+-+---");
    }

    // Names as letters; `limit` rows shown. `touched` is how many rows were inserted, removed or changed: a row
    // whose name is still shown is never among them.
    void aNewListChangesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("touched");

        QTest::newRow("the same names") << "abcdef"
                                        << "abcdef" << 8 << 0;
        QTest::newRow("one inserted at the top") << "abcdef"
                                                 << "xabcdef" << 8 << 1;
        QTest::newRow("one removed in the middle") << "abcdef"
                                                   << "abdef" << 8 << 1;
        // A rename counts once, as a change in place; removing the old name and inserting the new
        // one would count 2.
        QTest::newRow("one renamed") << "abcdef"
                                     << "abXdef" << 8 << 1;
        QTest::newRow("two swapped") << "abcdef"
                                     << "abdcef" << 8 << 2;
        QTest::newRow("appended beyond the limit") << "abcd"
                                                   << "abcdefgh" << 4 << 0;
        // The rows go from abcd to xabc: x inserted and d removed make 2, while a, b and c just
        // move down.
        QTest::newRow("inserted above the limit pushes the last out") << "abcdef"
                                                                      << "xabcdef" << 4 << 2;
        QTest::newRow("all new") << "abcd"
                                 << "wxyz" << 8 << 4;
        QTest::newRow("emptied") << "abcd"
                                 << "" << 8 << 4;
        QTest::newRow("from empty") << ""
                                    << "abc" << 8 << 3;
        // Equal names must be paired one to one. From aabba to abab three names can stay in order,
        // such as a, b, a; two others go and one b comes, which makes 3.
        QTest::newRow("repeated names") << "aabba"
                                        << "abab" << 8 << 3;
    }

    void aNewListChangesOnlyWhatDiffers()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(int, touched);

        VisibleNamesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(limit);
        model.setNames(names(before));
        QList<QPersistentModelIndex> built;
        for (int row = 0; row < model.rowCount(); ++row)
            built.append(model.index(row));

        // Counting starts after the first fill, so the rows built from the old list are not in the
        // sum.
        int inserted = 0;
        int removed = 0;
        int changed = 0;
        connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { removed += last - first + 1; });
        connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &first, const QModelIndex &last) { changed += last.row() - first.row() + 1; });
        // A reset could end with the right rows and leave all three counters at zero, so it has to
        // fail by itself.
        connect(&model, &QAbstractItemModel::modelReset, this, [] { QFAIL("the rows were reset"); });

        model.setNames(names(after));

        QCOMPARE(rows(model), names(after).first(std::min<qsizetype>(after.size(), limit)));
        QCOMPARE(inserted + removed + changed, touched);
        // A built row that was neither removed nor changed shows the name it showed before.
        const int unchangedRows = int(built.size()) - removed - changed;
        // With x put on top at limit 4, four rows were built and one was removed, so at least
        // three indexes must still show their old name. The validity check comes first because the
        // index of a removed row has no name to give.
        int stillShowingTheirName = 0;
        for (int row = 0; row < built.size(); ++row) {
            if (built[row].isValid() && built[row].data(VisibleNamesModel::NameRole) == QString(before[row]))
                ++stillShowingTheirName;
        }
        QVERIFY2(stillShowingTheirName >= unchangedRows, qPrintable(QString::number(stillShowingTheirName)));
    }

    // Far more differences than are worth searching: the rows change in place, none is lost or doubled.
    void manyDifferencesChangeTheRowsInPlace()
    {
        QStringList before;
        QStringList after;
        // No new name equals an old one. Odd i keeps its number and even i takes 2999 - i, which
        // is odd too, so names also repeat: "new 2999" stands at 0 and at 2999.
        for (int i = 0; i < 3000; ++i) {
            before.append(QStringLiteral("old %1").arg(i));
            after.append(QStringLiteral("new %1").arg(i % 2 ? i : 2999 - i));
        }
        VisibleNamesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(2500);
        model.setNames(before);
        // The last row shown, with 500 names beyond the limit. Had the rows been removed and
        // inserted anew, this index would be invalid afterwards instead of still at 2499.
        const QPersistentModelIndex last = model.index(2499);
        model.setNames(after);
        QCOMPARE(rows(model), after.first(2500));
        QCOMPARE(last.row(), 2499);
    }
};

QTEST_GUILESS_MAIN(VisibleNamesModelTest)
#include "tst_visiblenamesmodel.moc"
