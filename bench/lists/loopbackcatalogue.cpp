/*
 * Plays a GraphQL catalogue: the query text of a request picks the root field, and a movie or
 * series reply is made up from the name in the variables instead of looked up. The two names
 * replies are serialised once at construction, so a names query hands out ready bytes. Each
 * request is tallied before it is answered, and a restartable timer tells when requests have
 * stopped, which is the moment to read the tallies and reset them.
 */
#include "bench/lists/loopbackcatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace tessarine::bench {

namespace {

using Reply = testing::HttpsTestServer::Reply;

QByteArray dataAnswer(const QString &rootField, const QJsonValue &value)
{
    const QJsonObject data { { QStringLiteral("__typename"), QStringLiteral("Query") }, { rootField, value } };
    return QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact);
}

QByteArray namesAnswer(const QString &rootField, const QString &prefix, int count)
{
    QJsonArray names;
    for (int index = 0; index < count; ++index)
        names.append(prefix.arg(index));
    return dataAnswer(rootField, names);
}

// The root field a document asks for, as a word of its text: " movie(" is not " movieseries(".
QString rootFieldOf(const QString &query)
{
    for (const char *field : { "allMovieNames", "allSeriesNames", "movie", "series" }) {
        QString name = QLatin1String(field);
        if (query.contains(u' ' + name + u'(') || query.contains(u' ' + name + u'\n')
            || query.contains(u' ' + name + u' ') || query.contains(u' ' + name + u'}'))
            return name;
    }
    // An empty field is still counted, under the empty key, before answer() replies with 400.
    return {};
}

QJsonObject movieRecord(const QString &name)
{
    // The last word of the name serves as its number, so "Movie 42" gets the picture "p42"; a name
    // without spaces is used whole.
    const QString picture = u'p' + name.section(u' ', -1);
    return { { QStringLiteral("__typename"), QStringLiteral("Movie") }, { QStringLiteral("movie_name"), name },
        { QStringLiteral("size_mb"), QStringLiteral("700") }, { QStringLiteral("img_data"), QJsonArray { picture } },
        { QStringLiteral("doodstream_code"), QStringLiteral("dd") },
        { QStringLiteral("streamtape_code"), QStringLiteral("st") },
        { QStringLiteral("telegram"), QStringLiteral("tg") } };
}

QJsonObject seriesRecord(const QString &name)
{
    QJsonArray episodes;
    for (int episode = 1; episode <= 3; ++episode)
        episodes.append(QStringLiteral("%1 episode %2").arg(name).arg(episode));
    return { { QStringLiteral("__typename"), QStringLiteral("Series") }, { QStringLiteral("series_name"), name },
        { QStringLiteral("moviename_ref"), QJsonObject { { QStringLiteral("children"), episodes } } } };
}

} // namespace

LoopbackCatalogue::LoopbackCatalogue(
    int movieCount, int seriesCount, const QElapsedTimer &clock, const QString &moviePattern)
    : m_clock(clock)
    , m_movieNames(namesAnswer(QStringLiteral("allMovieNames"), moviePattern, movieCount))
    , m_seriesNames(namesAnswer(QStringLiteral("allSeriesNames"), QStringLiteral("Series %1"), seriesCount))
{
    m_server.setResponder([this](const testing::HttpsTestServer::Request &request) { return answer(request); });
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(500);
    QObject::connect(&m_server, &testing::HttpsTestServer::requestReceived, &m_quiet, [this] {
        // Only a running wait is restarted: with no callback stored, the timeout would call an
        // empty function, which throws.
        if (m_quiet.isActive())
            m_quiet.start();
    });
    // The member is emptied before the call, so a callback that itself calls whenQuiet() does not
    // lose the new one.
    QObject::connect(&m_quiet, &QTimer::timeout, &m_quiet, [this] { std::exchange(m_afterQuiet, {})(); });
}

void LoopbackCatalogue::whenQuiet(std::function<void()> then)
{
    // A second call during a wait replaces the first callback, which then never runs.
    m_afterQuiet = std::move(then);
    m_quiet.start();
}

void LoopbackCatalogue::resetCounts()
{
    // The time of the first names answer and a running wait are left as they are.
    m_asked.clear();
    m_askedNames.clear();
}

Reply LoopbackCatalogue::answer(const testing::HttpsTestServer::Request &request)
{
    const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
    const QString field = rootFieldOf(sent.value(QStringLiteral("query")).toString());
    const QJsonObject variables = sent.value(QStringLiteral("variables")).toObject();
    // The first variable in key order is taken as the name, so a query must not carry another that
    // sorts before it.
    const QString name = variables.isEmpty() ? QString() : variables.begin().value().toString();
    ++m_asked[field];
    // A set keeps repeats out: "Movie 5" queried twice adds 2 to asked() but 1 to askedNames().
    if (!name.isEmpty())
        m_askedNames[field].insert(name);

    if (field == u"allMovieNames" || field == u"allSeriesNames") {
        if (m_namesAnsweredAt < 0)
            m_namesAnsweredAt = m_clock.nsecsElapsed();
        return Reply::json(200, field == u"allMovieNames" ? m_movieNames : m_seriesNames);
    }
    if (field == u"movie")
        return Reply::json(200, dataAnswer(field, movieRecord(name)));
    if (field == u"series")
        return Reply::json(200, dataAnswer(field, seriesRecord(name)));
    return Reply::json(400, R"({"errors":[{"message":"this catalogue answers names, movies and series only"}]})");
}

} // namespace tessarine::bench
