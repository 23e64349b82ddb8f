#pragma once

#include "app/documents/wiredocuments.h"
#include "app/query/queryboundstate.h"

namespace tessarine {

// A row or an episode: one query for one name, whose answer holds one entry (a movie or a series) under a
// root field. It says which of four things the view shows.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class EntryQueryState : public tessarine::QueryBoundState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("rows and episodes make their own")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    struct Kind {
        WireDocument document;
        const char *variable; // the query's variable that carries the name
        const char *rootField;
        bool loadingFirst;
    };

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // LoadingContent only where the view tests the loading mark first, then an error; EmptyContent is no data, no
    // entry, a null entry or one that is not a field map.
    Content content() const override;

signals:
    void nameChanged();

protected:
    EntryQueryState(Kind kind, QObject *parent);
    Operation operation() const override;
    // The entry under the query's root field, as the answer holds it (undefined without data).
    QJsonValue entryValue() const;

private:
    Kind m_kind;
    QString m_name;
};

} // namespace tessarine
