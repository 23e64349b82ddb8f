/*
 * Asks one query for one name and sorts its outcome into the content to show. A new name hands a
 * fresh operation to the query view.
 */
#include "app/query/entryquerystate.h"

namespace tessarine {

EntryQueryState::EntryQueryState(Kind kind, QObject *parent)
    : QueryBoundState(parent)
    , m_kind(kind)
{
}

void EntryQueryState::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    operationChanged();
}

Operation EntryQueryState::operation() const
{
    return wireOperation(m_kind.document, { { QLatin1String(m_kind.variable), m_name } });
}

QJsonValue EntryQueryState::entryValue() const
{
    return outcome().data() ? outcome().data()->value(QLatin1String(m_kind.rootField)) : QJsonValue();
}

EntryQueryState::Content EntryQueryState::content() const
{
    // Without loadingFirst, a loading outcome that has no error and no entry counts as empty
    // content.
    if (m_kind.loadingFirst && outcome().isLoading())
        return LoadingContent;
    if (outcome().hasError())
        return ErrorContent;
    return entryValue().isObject() ? DataContent : EmptyContent;
}

} // namespace tessarine
