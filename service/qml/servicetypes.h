#pragma once

#include "service/catalogueclient.h"
#include "service/operationoutcome.h"

// QML_FOREIGN lives here, not in QtQmlIntegration: without it moc never sees which type is meant, and the QML
// tools know the client only by the name of this stand-in.
#include <QtQml/qqmlregistration.h>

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
