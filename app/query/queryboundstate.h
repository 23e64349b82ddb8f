#pragma once

#include "service/operation.h"
#include "service/operationoutcome.h"
#include "service/qml/queryboundview.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace tessarine {

// A state object whose view shows the outcomes of one operation. The view hands it its query-bound element
// (`query: someQueryBoundView`); from then on the state says what to ask (document and variables) and hears
// every outcome, so QML only wires the two together and binds to what the state exposes. Every kind of state
// says which of the same four contents its view shows.
class QueryBoundState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each view makes the state of its own kind")
    Q_PROPERTY(tessarine::QueryBoundView *query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Content content READ content NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY outcomeChanged)

public:
    enum Content { ErrorContent, LoadingContent, EmptyContent, DataContent };
    Q_ENUM(Content)

    QueryBoundView *query() const { return m_query; }
    void setQuery(QueryBoundView *query);
    const OperationOutcome &outcome() const { return m_outcome; }
    // What the view shows; each kind of state tests the outcome in its own order. Here: an error, else a spinner
    // while loading or without data, else the data.
    virtual Content content() const;
    QString errorText() const { return m_outcome.errorText(); }

signals:
    void queryChanged();
    void outcomeChanged();

protected:
    using QObject::QObject;
    virtual Operation operation() const = 0;
    // Hands the current operation to the element, after it has changed.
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
