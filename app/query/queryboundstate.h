#pragma once

#include "app/common/servicedstate.h"
#include "service/operation.h"
#include "service/operationoutcome.h"
#include "service/qml/queryboundview.h"

#include <QQmlEngine>

namespace tessarine {

// A state object whose view shows the outcomes of one operation. It owns the query-bound view of that operation:
// it says what to ask and hears every outcome, finds the client in the holder above it when its component
// completes, and closes its watch when it goes with its view. QML binds only to what the state exposes. Every kind
// of state says which of the same four contents its view shows.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class QueryBoundState : public tessarine::ServicedState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each view makes the state of its own kind")
    Q_PROPERTY(Content content READ content NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY outcomeChanged)
    Q_PROPERTY(tessarine::OperationOutcome outcome READ outcome NOTIFY outcomeChanged)
    // While false the state watches nothing and its outcome is a loading one; true by default.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    enum Content { ErrorContent, LoadingContent, EmptyContent, DataContent };
    Q_ENUM(Content)

    // Held by the watch; read where it is, never copied.
    const OperationOutcome &outcome() const { return m_view.outcome(); }
    // What the view shows; each kind of state tests the outcome in its own order. Here: an error, else a spinner
    // while loading or without data, else the data.
    virtual Content content() const;
    QString errorText() const { return outcome().errorText(); }
    bool isActive() const { return m_view.isActive(); }
    void setActive(bool active) { m_view.setActive(active); }

    // The first outcome (loading, or the cached answer) is there before any binding of the view reads it.
    void componentComplete() override;

signals:
    void outcomeChanged();
    void activeChanged();

protected:
    explicit QueryBoundState(QObject *parent);
    virtual Operation operation() const = 0;
    // Hands the current operation to the query-bound view, after it has changed.
    void operationChanged();
    // Runs when a new outcome is in, before anyone hears of it: what a subclass derives from the outcome is
    // current by the time bindings read it (QML's bindings hear a signal before ordinary connections do).
    virtual void outcomeArrived() { }

private:
    // The query-bound view's builder.
    void takeOutcome();

    QueryBoundView m_view { *this, [this](const OperationOutcome &) { takeOutcome(); } };
};

} // namespace tessarine
