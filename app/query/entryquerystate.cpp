#include "app/query/entryquerystate.h"

#include "app/documents/wiredocument.h"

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

QString EntryQueryState::document() const
{
    return wireDocument(QString::fromLatin1(m_kind.document));
}

QVariantMap EntryQueryState::variables() const
{
    return { { QString::fromLatin1(m_kind.variable), m_name } };
}

QJsonValue EntryQueryState::entryValue() const
{
    return outcome().data() ? outcome().data()->value(QLatin1String(m_kind.rootField)) : QJsonValue();
}

EntryQueryState::Content EntryQueryState::content() const
{
    if (m_kind.loadingFirst && outcome().isLoading())
        return LoadingContent;
    if (outcome().hasError())
        return ErrorContent;
    return entryValue().isObject() ? EntryContent : AbsentContent;
}

QVariantMap EntryQueryState::entry() const
{
    return entryValue().toObject().toVariantMap();
}

} // namespace tessarine
