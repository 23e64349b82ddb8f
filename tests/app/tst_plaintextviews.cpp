#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The views show text through PlainText and PlainLabel, which never read it as markup. A bare Text or Label would
// guess, and draw a peer's tags and fetch the pictures they name; this keeps a new view from bringing one back.
class PlainTextViewsTest : public QObject {
    Q_OBJECT

private slots:
    void everyViewShowsTextThroughThePlainComponents()
    {
        const QRegularExpression bareText(QStringLiteral(R"((?<![\w.])(Text|Label)\s*\{)"));
        int views = 0;
        QStringList offenders;
        for (QDirIterator it(
                 QStringLiteral(":/Tessarine"), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            ++views;
            if (path.endsWith(u"/PlainText.qml") || path.endsWith(u"/PlainLabel.qml"))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!lines[i].trimmed().startsWith(u"//") && bareText.match(lines[i]).hasMatch())
                    offenders.append(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i].trimmed()));
            }
        }
        QVERIFY2(views > 20, "the module's views are not in the resources");
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PlainTextViewsTest)
#include "tst_plaintextviews.moc"
