/*
 * Turns GraphQL text into an operation ready to send: the text is parsed, checked to hold exactly
 * one query or mutation, given its type names, then printed. A text that is refused keeps the
 * reason as its problem, and an empty problem is what marks an operation valid, so later steps run
 * only while it is still empty. Copies share one immutable preparation and differ only in their
 * variables.
 */
#include "service/operation.h"

#include "service/graphql/parser.h"
#include "service/graphql/printer.h"
#include "service/graphql/typenames.h"

namespace tessarine {

// The problem must not be empty here, or isValid() would hold with index -1 and definition() would
// index out of range.
Operation::Operation()
    : m_prepared(std::make_shared<const Prepared>(
        Prepared { .problem = QStringLiteral("no document was given"), .operationIndex = -1 }))
{
}

Operation::Operation(std::shared_ptr<const Prepared> prepared, QJsonObject variables)
    : m_prepared(std::move(prepared))
    , m_variables(std::move(variables))
{
}

Operation Operation::fromText(QStringView text, const QJsonObject &variables)
{
    auto prepared = std::make_shared<Prepared>();
    const QByteArray utf8 = text.toUtf8();
    graphql::ParseResult parsed = graphql::parse(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (const auto *error = std::get_if<graphql::SyntaxError>(&parsed)) {
        prepared->problem = QString::fromStdString(error->text());
        return Operation(std::move(prepared), variables);
    }
    prepared->document = std::move(std::get<graphql::Document>(parsed));

    const auto &definitions = prepared->document.definitions;
    for (qsizetype i = 0; i < qsizetype(definitions.size()); ++i) {
        if (!std::holds_alternative<graphql::OperationDefinition>(definitions[size_t(i)].kind))
            continue;
        // The index counts all definitions, fragments included: a fragment followed by a query
        // gives 1. A second operation sets the problem and ends the search.
        if (prepared->operationIndex >= 0) {
            prepared->problem = QStringLiteral("the document holds more than one operation");
            break;
        }
        prepared->operationIndex = i;
    }
    if (prepared->problem.isEmpty() && prepared->operationIndex < 0)
        prepared->problem = QStringLiteral("the document holds no operation");
    if (prepared->problem.isEmpty()
        && std::get<graphql::OperationDefinition>(definitions[size_t(prepared->operationIndex)].kind).operation
            == graphql::OperationType::Subscription)
        prepared->problem = QStringLiteral("subscriptions cannot be sent to the catalogue service");
    if (!prepared->problem.isEmpty())
        return Operation(std::move(prepared), variables);

    // The type names go in before printing, so that the request asks for the `__typename` fields
    // the document selects.
    graphql::addTypenames(prepared->document);
    prepared->printed = QString::fromStdString(graphql::print(prepared->document));
    return Operation(std::move(prepared), variables);
}

const graphql::OperationDefinition &Operation::definition() const
{
    Q_ASSERT(isValid());
    return std::get<graphql::OperationDefinition>(document().definitions[size_t(m_prepared->operationIndex)].kind);
}

bool Operation::isMutation() const
{
    return isValid() && definition().operation == graphql::OperationType::Mutation;
}

Operation Operation::withVariables(QJsonObject variables) const
{
    return Operation(m_prepared, std::move(variables));
}

bool Operation::operator==(const Operation &other) const
{
    // Operations that share a preparation are settled by the pointer alone. Otherwise problem and
    // document decide; the printed text and the index follow from the document.
    return m_variables == other.m_variables
        && (m_prepared == other.m_prepared
            || (m_prepared->problem == other.m_prepared->problem
                && m_prepared->document == other.m_prepared->document));
}

} // namespace tessarine
