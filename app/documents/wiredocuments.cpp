/*
 * Turns a WireDocument value into an operation ready to send. The enumerator's number picks a file
 * name, the resource of that name is read as UTF-8 text, and the operation made from it is kept in
 * a table for the rest of the program's run. Senders call wireOperation: its first call fills the
 * whole table, and later calls only attach variables to an entry.
 */
#include "app/documents/wiredocuments.h"

#include <QFile>
#include <array>

namespace tessarine {

namespace {

// In the order of WireDocument.
constexpr std::array fileNames { "version", "totalsize", "allmovienames", "allseriesnames", "movie", "series",
    "movieseries", "report" };
static_assert(fileNames.size() == allWireDocuments.size());
// The enumerators serve as indexes into fileNames and the prepared table, so each must equal its
// position in allWireDocuments. The size check alone would miss two swapped entries.
static_assert([] {
    for (size_t i = 0; i < allWireDocuments.size(); ++i)
        if (size_t(allWireDocuments[i]) != i)
            return false;
    return true;
}());

Operation prepare(WireDocument document)
{
    Operation operation = Operation::fromText(wireDocumentText(document));
    Q_ASSERT_X(operation.isValid(), "wireOperation", qPrintable(operation.problem()));
    return operation;
}

std::array<Operation, fileNames.size()> prepareAll()
{
    std::array<Operation, fileNames.size()> prepared;
    for (const WireDocument document : allWireDocuments)
        prepared[size_t(document)] = prepare(document);
    return prepared;
}

} // namespace

QLatin1StringView wireDocumentName(WireDocument document)
{
    return QLatin1StringView(fileNames[size_t(document)]);
}

QString wireDocumentText(WireDocument document)
{
    QFile file(QStringLiteral(":/Tessarine/documents/%1.graphql").arg(wireDocumentName(document)));
    // The files are compiled in, so a failed open or parse is a build fault that no user can cause.
    [[maybe_unused]] const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "wireDocumentText", fileNames[size_t(document)]);
    return QString::fromUtf8(file.readAll());
}

Operation wireOperation(WireDocument document, QJsonObject variables)
{
    // C++ initialises a local static once, even when several threads make the first call together.
    static const std::array<Operation, fileNames.size()> prepared = prepareAll();
    return prepared[size_t(document)].withVariables(std::move(variables));
}

} // namespace tessarine
