#pragma once

#include "service/catalogueclient.h"
#include "service/operation.h"
#include "service/operationoutcome.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <memory>

namespace tessarine {

class CatalogueClientHolder;
class Watch;

// A screen element bound to one operation on the client of the nearest CatalogueClientHolder above it.
// It watches the operation (cache and network) and exposes the current outcome; its content binds to that.
// Setting an equal operation again keeps the watch and sends nothing; a different operation or another
// client closes the watch and starts a new one; destroying the view closes its watch.
class QueryBoundView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QVariantMap variables READ variables WRITE setVariables NOTIFY variablesChanged)
    Q_PROPERTY(tessarine::OperationOutcome outcome READ outcome NOTIFY outcomeChanged)
    Q_PROPERTY(tessarine::CatalogueClient *client READ client NOTIFY clientChanged)
    // While false the view watches nothing and its outcome is a loading one; true by default.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit QueryBoundView(QQuickItem *parent = nullptr);
    ~QueryBoundView() override;

    QString document() const { return m_document; }
    void setDocument(const QString &document);
    QVariantMap variables() const { return m_variables; }
    void setVariables(const QVariantMap &variables);
    // An operation prepared elsewhere, in place of the document text and variables.
    void setOperation(const Operation &operation);
    OperationOutcome outcome() const { return m_outcome; }
    // The client the current watch runs on.
    CatalogueClient *client() const { return m_watchedClient; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void documentChanged();
    void variablesChanged();
    void outcomeChanged();
    void clientChanged();
    void activeChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void findHolder();
    void scheduleRefresh();
    // Keeps the watch when the operation and client are unchanged, else starts a new one.
    void refresh();
    void setOutcome(const OperationOutcome &outcome);

    QString m_document;
    QVariantMap m_variables;
    Operation m_operation;
    OperationOutcome m_outcome;
    // Held as a QObject: while a holder is being destroyed it is no longer a holder, and must not be used as one.
    QPointer<QObject> m_holder;
    std::unique_ptr<Watch> m_watch;
    QPointer<CatalogueClient> m_watchedClient;
    bool m_refreshPending = false;
    bool m_active = true;
    bool m_holderStale = true;
};

} // namespace tessarine
