#include "app/documents/wiredocuments.h"

#include <QFile>
#include <array>

namespace tessarine {

namespace {

// In the order of WireDocument.
constexpr std::array fileNames { "version", "totalsize", "allmovienames", "allseriesnames", "movie", "series",
    "movieseries", "report" };
static_assert(fileNames.size() == size_t(WireDocument::Report) + 1);

Operation prepare(const char *fileName)
{
    QFile file(QStringLiteral(":/Tessarine/documents/%1.graphql").arg(QLatin1String(fileName)));
    // The files are compiled in, so a failed open or parse is a build fault that no user can cause.
    [[maybe_unused]] const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "wireOperation", fileName);
    Operation operation = Operation::fromText(QString::fromUtf8(file.readAll()));
    Q_ASSERT_X(operation.isValid(), "wireOperation", qPrintable(operation.problem()));
    return operation;
}

std::array<Operation, fileNames.size()> prepareAll()
{
    std::array<Operation, fileNames.size()> prepared;
    for (size_t i = 0; i < fileNames.size(); ++i)
        prepared[i] = prepare(fileNames[i]);
    return prepared;
}

} // namespace

Operation wireOperation(WireDocument document, QJsonObject variables)
{
    static const std::array<Operation, fileNames.size()> prepared = prepareAll();
    return prepared[size_t(document)].withVariables(std::move(variables));
}

} // namespace tessarine
