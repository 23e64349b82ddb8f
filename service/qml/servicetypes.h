#pragma once

#include "service/catalogueclient.h"
#include "service/operationoutcome.h"

#include <QtQmlIntegration>

namespace tessarine {

// The client's own types as QML knows them; the client library itself stays free of QML.

struct CatalogueClientForeign {
    Q_GADGET
    QML_FOREIGN(tessarine::CatalogueClient)
    QML_NAMED_ELEMENT(CatalogueClient)
    QML_UNCREATABLE("The application makes the catalogue client and hands it to a CatalogueClientHolder.")
};

struct OperationOutcomeForeign {
    Q_GADGET
    QML_FOREIGN(tessarine::OperationOutcome)
    QML_VALUE_TYPE(operationOutcome)
};

} // namespace tessarine
