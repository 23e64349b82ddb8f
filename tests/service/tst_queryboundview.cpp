#include "platform/extraroots.h"
#include "tests/support/testcertificates.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

// The ServiceTest module's types, the loopback service and the probe, are made by the test's QML.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { trustExtraRoots({ testing::testCertificates().trusted.authority }); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_queryboundview, Setup)
#include "tst_queryboundview.moc"
