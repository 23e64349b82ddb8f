/*
 * Makes short-lived certificate authorities and server identities by running the openssl
 * command-line tool in a temporary folder, then loads the PEM files into Qt objects.
 * makeAuthority() must run before makeServer() for the same CA, since signing reads the CA's key
 * and certificate files by name. The folder goes when the builder returns; the loaded objects stay
 * in statics filled on first use. A failed step ends the process through qFatal().
 */
#include "tests/support/testcertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tessarine::testing {
namespace {

// Runs in the folder, so arguments can name files without a path. Failing to start, running past
// 60 seconds, crashing and a non-zero exit are all fatal; the merged channels put the tool's error
// text into the message.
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

// Arguments for a new P-256 key, not a key itself: each openssl req given them makes its own.
// -nodes leaves the key file unencrypted, so it can be loaded without a passphrase.
const QStringList &ecKey()
{
    static const QStringList arguments { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    return arguments;
}

// A CA named after `name`, its key and certificate in the files `name`.key and `name`.pem.
void makeAuthority(const QTemporaryDir &dir, const QString &name)
{
    openssl(dir,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey()
            + QStringList { QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Tessarine test CA ") + name, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
                name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".pem") });
}

// A server certificate for `subjectAltName`, valid for `days` from now (negative: expired), signed by the CA
// `authority` or, without one, by its own key.
TlsIdentity makeServer(const QTemporaryDir &dir, const QString &name, const QString &authority,
    const QString &subjectAltName, int days = 2)
{
    const QString extensionsFile = name + QStringLiteral(".ext");
    QFile extensions(dir.filePath(extensionsFile));
    if (!extensions.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(extensions.fileName()));
    // openssl x509 does not by itself carry over extensions from a request, so they come from this
    // file. The names under test stand only here, as subjectAltName; the request has just a common
    // name.
    extensions.write("basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectAltName="
        + subjectAltName.toUtf8() + "\n");
    // Closing writes out QFile's buffer before openssl reads the file.
    extensions.close();
    openssl(dir,
        QStringList { QStringLiteral("req") } + ecKey()
            + QStringList { QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr") });
    QStringList signing { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
        name + QStringLiteral(".csr"), QStringLiteral("-days"), QString::number(days), QStringLiteral("-extfile"),
        extensionsFile, QStringLiteral("-out"), name + QStringLiteral(".pem") };
    if (authority.isEmpty()) {
        signing += { QStringLiteral("-signkey"), name + QStringLiteral(".key") };
    } else {
        // The first certificate under a CA creates its serial file and later ones count on from
        // it, so the faulty identities sharing a CA get distinct serial numbers.
        signing += { QStringLiteral("-CA"), authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
            authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial") };
    }
    openssl(dir, signing);

    const QString issuer = authority.isEmpty() ? name : authority;
    TlsIdentity identity {
        .authority = QSslCertificate(readFile(dir, issuer + QStringLiteral(".pem")), QSsl::Pem),
        .certificate = QSslCertificate(readFile(dir, name + QStringLiteral(".pem")), QSsl::Pem),
        .key = QSslKey(readFile(dir, name + QStringLiteral(".key")), QSsl::Ec, QSsl::Pem),
    };
    // Qt yields null objects for PEM data it cannot parse, without raising an error, so this is
    // where a bad file shows.
    if (identity.authority.isNull() || identity.certificate.isNull() || identity.key.isNull())
        qFatal("the test certificates for %s could not be loaded", qPrintable(name));
    return identity;
}

const QString soundNames = QStringLiteral("DNS:localhost,IP:127.0.0.1");

// EC keys keep the set-up fast; the client checks chain, name and validity as it would for any server.
TlsIdentity makeIdentity(const QTemporaryDir &dir, const QString &prefix)
{
    const QString ca = prefix + QStringLiteral("-ca");
    makeAuthority(dir, ca);
    return makeServer(dir, prefix + QStringLiteral("-server"), ca, soundNames);
}

TestCertificates make()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the test certificates");
    return TestCertificates {
        .trusted = makeIdentity(dir, QStringLiteral("trusted")),
        .untrusted = makeIdentity(dir, QStringLiteral("untrusted")),
    };
}

FaultyIdentities makeFaulty()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the test certificates");
    const QString ca = QStringLiteral("faulty-ca");
    makeAuthority(dir, ca);
    // sound differs from wrongHost only in its names and from expired only in its days, so a
    // client that accepts sound refuses those for that fault. The empty authority makes selfSigned
    // use its own key.
    return FaultyIdentities {
        .sound = makeServer(dir, QStringLiteral("sound"), ca, soundNames),
        .wrongHost = makeServer(dir, QStringLiteral("wrong-host"), ca, QStringLiteral("DNS:elsewhere.invalid")),
        .expired = makeServer(dir, QStringLiteral("expired"), ca, soundNames, -1),
        .selfSigned = makeServer(dir, QStringLiteral("self-signed"), {}, soundNames),
    };
}

} // namespace

const TestCertificates &testCertificates()
{
    // Initialised once per process, even with several threads asking; the first caller waits for
    // six openssl runs, three for each identity.
    static const TestCertificates certificates = make();
    return certificates;
}

const FaultyIdentities &faultyIdentities()
{
    // Nine runs on first use: one for the CA and two for each of the four servers.
    static const FaultyIdentities identities = makeFaulty();
    return identities;
}

} // namespace tessarine::testing
