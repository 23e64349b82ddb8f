/*
 * Binds one row to a query chosen by its name and its episode flag. A change to either announces
 * the property and then calls operationChanged; when an outcome arrives, its entry becomes the
 * stored record, and content() picks what to show from the outcome and that record.
 */
#include "app/movies/movierowstate.h"

#include "app/documents/wiredocuments.h"

namespace tessarine {

MovieRowState::MovieRowState(QObject *parent)
    : QueryBoundState(parent)
{
}

void MovieRowState::setName(const QString &name)
{
    if (name == m_name)
        return;
    // Stored before operationChanged is called, because operation() builds its variables from
    // m_name.
    m_name = name;
    emit nameChanged();
    operationChanged();
}

void MovieRowState::setEpisode(bool episode)
{
    if (episode == m_episode)
        return;
    m_episode = episode;
    emit episodeChanged();
    operationChanged();
}

// Must switch on the same flag as operation(): a field name from the other document would find no
// entry in the answer.
QLatin1String MovieRowState::rootField() const
{
    return m_episode ? QLatin1String("movieseries") : QLatin1String("movie");
}

Operation MovieRowState::operation() const
{
    return wireOperation(
        m_episode ? WireDocument::MovieSeries : WireDocument::Movie, { { QLatin1String("movieName"), m_name } });
}

void MovieRowState::outcomeArrived()
{
    // The record is replaced at each outcome, so an answer without an entry also clears the one
    // from before.
    const QJsonValue entry = outcome().dataField(rootField());
    m_record = entry.isObject() ? std::optional(MovieRecord::fromJson(entry.toObject())) : std::nullopt;
}

MovieRowState::Content MovieRowState::content() const
{
    if (outcome().isLoading())
        return LoadingContent;
    if (outcome().hasError())
        return ErrorContent;
    return m_record ? DataContent : EmptyContent;
}

} // namespace tessarine
