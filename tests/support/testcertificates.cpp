/*
 * Generates two separate pairs of authority and server certificate by running the openssl tool in
 * a temporary folder, then loads them into memory. Both pairs are made on the first call to
 * testCertificates and shared for the rest of the process. A failing step ends the process through
 * qFatal, so callers need not check for null certificates or keys.
 */
#include "tests/support/testcertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tessarine::testing {
namespace {

// Runs one openssl command to completion inside the folder, which lets the arguments use bare file
// names. Error output is merged into standard output so that the fatal message can show it. A tool
// that cannot be started also ends here, since waitForFinished then returns false.
void openssl(const QTemporaryDir &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(u' ')), process.readAll().constData());
}

QByteArray readFile(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// EC keys keep the set-up fast; the client checks chain, name and validity as it would for any server.
TlsIdentity makeIdentity(const QTemporaryDir &dir, const QString &prefix)
{
    const QString ca = prefix + QStringLiteral("-ca");
    const QString server = prefix + QStringLiteral("-server");
    // With -nodes the private keys are written unencrypted, so no command stops to ask for a
    // passphrase and QSslKey can load the server key without one.
    const QStringList ecKey { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    openssl(dir,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
            + QStringList { QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Tessarine test CA ") + prefix, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
                ca + QStringLiteral(".key"), QStringLiteral("-out"), ca + QStringLiteral(".pem") });
    // This makes only a key and a signing request; the certificate itself comes from the x509
    // command below, signed with the CA key.
    openssl(dir,
        QStringList { QStringLiteral("req") } + ecKey
            + QStringList { QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                server + QStringLiteral(".key"), QStringLiteral("-out"), server + QStringLiteral(".csr") });
    QFile extensions(dir.filePath(server + QStringLiteral(".ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(extensions.fileName()));
    // The server is addressed by IP as well as by name, and a client matches an IP address against
    // an IP entry, not a DNS one, so both are listed.
    extensions.write("basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // Closing flushes the buffered text to disk; otherwise openssl could read an empty or partial
    // extension file.
    extensions.close();
    openssl(dir,
        { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), server + QStringLiteral(".csr"),
            QStringLiteral("-CA"), ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
            QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
            server + QStringLiteral(".ext"), QStringLiteral("-out"), server + QStringLiteral(".pem") });

    TlsIdentity identity {
        .authority = QSslCertificate(readFile(dir, ca + QStringLiteral(".pem")), QSsl::Pem),
        .certificate = QSslCertificate(readFile(dir, server + QStringLiteral(".pem")), QSsl::Pem),
        .key = QSslKey(readFile(dir, server + QStringLiteral(".key")), QSsl::Ec, QSsl::Pem),
    };
    // Data that cannot be parsed gives null objects rather than an error, so each part is checked
    // here.
    if (identity.authority.isNull() || identity.certificate.isNull() || identity.key.isNull())
        qFatal("the test certificates for %s could not be loaded", qPrintable(prefix));
    return identity;
}

TestCertificates make()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the test certificates");
    // The prefixes keep the two sets of files apart in the shared folder. Everything is in memory
    // by the time the function returns and the folder, private keys included, is removed.
    return TestCertificates {
        .trusted = makeIdentity(dir, QStringLiteral("trusted")),
        .untrusted = makeIdentity(dir, QStringLiteral("untrusted")),
    };
}

} // namespace

const TestCertificates &testCertificates()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const TestCertificates certificates = make();
    return certificates;
}

} // namespace tessarine::testing
