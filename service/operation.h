#pragma once

#include "service/graphql/ast.h"

#include <QJsonObject>
#include <QString>
#include <memory>

namespace tessarine {

// What is handed to a client: one parsed operation, already given its __typename selections, and its
// variables. Equal when the documents are structurally equal and the variables are equal, so two parses
// of the same text are the same operation.
class Operation {
public:
    // An operation that cannot be sent, with an empty document.
    Operation();

    // Parses `text` and adds the type names. A text that does not parse, or that holds no single query or
    // mutation, gives an operation that is not valid and says why in problem().
    static Operation fromText(QStringView text, const QJsonObject &variables = {});

    bool isValid() const { return m_prepared->problem.isEmpty(); }
    const QString &problem() const { return m_prepared->problem; }

    const graphql::Document &document() const { return m_prepared->document; }
    // The one operation definition; only for a valid operation.
    const graphql::OperationDefinition &definition() const;
    bool isMutation() const;
    // The canonical text that travels in the request.
    const QString &printed() const { return m_prepared->printed; }
    const QJsonObject &variables() const { return m_variables; }
    // The same prepared document with other variables: the preparation is shared, so operations of one document
    // compare without walking their syntax trees.
    Operation withVariables(QJsonObject variables) const;

    bool operator==(const Operation &other) const;

private:
    struct Prepared {
        graphql::Document document {};
        QString printed {};
        QString problem {};
        qsizetype operationIndex = -1;
    };

    Operation(std::shared_ptr<const Prepared> prepared, QJsonObject variables);

    // Shared, since views rebuild their operations often and copies must stay cheap.
    std::shared_ptr<const Prepared> m_prepared;
    QJsonObject m_variables;
};

} // namespace tessarine
