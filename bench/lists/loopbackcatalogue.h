#pragma once

#include "tests/support/httpstestserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

namespace tessarine::bench {

// A catalogue service on loopback with `movieCount` movies (named by `moviePattern` with their number, the number
// last: "Movie 0", ... each with one picture "p<i>") and `seriesCount` series of three episodes. It answers
// `allMovieNames`, `movie`, `allSeriesNames` and `series`, counts what it was asked, and notes on `clock` when it
// answered its first names query.
class LoopbackCatalogue {
public:
    LoopbackCatalogue(int movieCount, int seriesCount, const QElapsedTimer &clock,
        const QString &moviePattern = QStringLiteral("Movie %1"));

    QUrl baseUrl() const { return m_server.baseUrl(); }
    qsizetype movieNamesBytes() const { return m_movieNames.size(); }
    // Nanoseconds on the clock when the first names answer was made; -1 before.
    qint64 namesAnsweredAt() const { return m_namesAnsweredAt; }
    // How many queries asked for `rootField`, and for how many different names.
    int asked(const QString &rootField) const { return m_asked.value(rootField); }
    int askedNames(const QString &rootField) const { return int(m_askedNames.value(rootField).size()); }
    void resetCounts();
    // Runs `then` once no query has arrived for half a second, so that counts taken then include every
    // query of the rows built so far.
    void whenQuiet(std::function<void()> then);

private:
    testing::HttpsTestServer::Reply answer(const testing::HttpsTestServer::Request &request);

    testing::HttpsTestServer m_server;
    const QElapsedTimer &m_clock;
    QByteArray m_movieNames;
    QByteArray m_seriesNames;
    qint64 m_namesAnsweredAt = -1;
    QHash<QString, int> m_asked;
    QHash<QString, QSet<QString>> m_askedNames;
    QTimer m_quiet;
    std::function<void()> m_afterQuiet;
};

} // namespace tessarine::bench
