#pragma once

#include "service/operationoutcome.h"
#include "service/qml/queryboundview.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

namespace tessarine {

// A state object whose view shows the outcomes of one operation. The view hands it its query-bound element
// (`query: someQueryBoundView`); from then on the state says what to ask (document and variables) and hears
// every outcome, so QML only wires the two together and binds to what the state exposes.
class QueryBoundState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tessarine::QueryBoundView *query READ query WRITE setQuery NOTIFY queryChanged)

public:
    using QObject::QObject;

    QueryBoundView *query() const { return m_query; }
    void setQuery(QueryBoundView *query);
    const OperationOutcome &outcome() const { return m_outcome; }

signals:
    void queryChanged();
    void outcomeChanged();

protected:
    virtual QString document() const = 0;
    virtual QVariantMap variables() const { return {}; }
    // Hands the current document and variables to the element, after either has changed.
    void operationChanged();
    // Runs when a new outcome is in, before anyone hears of it: what a subclass derives from the outcome is
    // current by the time bindings read it (QML's bindings hear a signal before ordinary connections do).
    virtual void outcomeArrived() { }

private:
    void takeOutcome();

    QPointer<QueryBoundView> m_query;
    OperationOutcome m_outcome;
};

} // namespace tessarine
