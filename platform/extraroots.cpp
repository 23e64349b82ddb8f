/*
 * Keeps the process's extra trusted roots and uses them to judge TLS handshakes that the system's
 * roots refused. The trust functions store the roots under a mutex, as certificates or as PEM text
 * parsed at first use. The handler connected by admitExtraRoots() goes on only if extra roots
 * exist and each error concerns the issuer; OpenSSL then checks the peer's chain against the extra
 * roots alone. The roots are looked up at each failed handshake, so they may be set before or
 * after a manager is connected.
 */
#include "platform/extraroots.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QUrl>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace tessarine {

namespace {

// The mutex guards both fields, of which at most one is filled: PEM not yet parsed, or parsed
// roots. Each setter replaces what an earlier call stored.
struct ExtraRoots {
    QMutex mutex;
    QByteArray pendingPem;
    QList<QSslCertificate> roots;
};

ExtraRoots &extraRoots()
{
    static ExtraRoots instance;
    return instance;
}

QList<QSslCertificate> currentRoots()
{
    ExtraRoots &extra = extraRoots();
    const QMutexLocker lock(&extra.mutex);
    // The exchange empties the pending text, so it is parsed once. PEM without a certificate in it
    // gives an empty list, which verifies nothing.
    if (!extra.pendingPem.isEmpty())
        extra.roots = QSslCertificate::fromData(std::exchange(extra.pendingPem, {}), QSsl::Pem);
    return extra.roots;
}

bool anyExtraRoots()
{
    ExtraRoots &extra = extraRoots();
    const QMutexLocker lock(&extra.mutex);
    return !extra.pendingPem.isEmpty() || !extra.roots.isEmpty();
}

// What a handshake reports when the only fault is that no root of the system's issued the chain. Anything else (a
// name that does not match, an expired or revoked certificate, a self-signed server) is never let through.
bool onlyAnUnknownIssuer(const QList<QSslError> &errors)
{
    // all_of is true for an empty list, so without this check no errors at all would count as an
    // unknown issuer.
    if (errors.isEmpty())
        return false;
    return std::all_of(errors.begin(), errors.end(), [](const QSslError &error) {
        switch (error.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            return true;
        default:
            return false;
        }
    });
}

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct X509StoreFree {
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct X509StoreContextFree {
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
};
struct X509StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
using OwnedX509 = std::unique_ptr<X509, X509Free>;

OwnedX509 toX509(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return OwnedX509(d2i_X509(nullptr, &bytes, long(der.size())));
}

} // namespace

void trustExtraRoots(const QList<QSslCertificate> &extraRoots)
{
    // Qualified because the parameter hides the function of the same name.
    ExtraRoots &extra = tessarine::extraRoots();
    const QMutexLocker lock(&extra.mutex);
    extra.pendingPem.clear();
    extra.roots = extraRoots;
}

void trustExtraRootsPem(const QByteArray &pem)
{
    ExtraRoots &extra = extraRoots();
    const QMutexLocker lock(&extra.mutex);
    extra.pendingPem = pem;
    extra.roots.clear();
}

bool rootsVerifyServerChain(
    const QList<QSslCertificate> &roots, const QList<QSslCertificate> &chain, const QString &host)
{
    if (roots.isEmpty() || chain.isEmpty() || host.isEmpty())
        return false;
    const std::unique_ptr<X509_STORE, X509StoreFree> store(X509_STORE_new());
    const std::unique_ptr<STACK_OF(X509), X509StackFree> intermediates(sk_X509_new_null());
    const std::unique_ptr<X509_STORE_CTX, X509StoreContextFree> context(X509_STORE_CTX_new());
    if (!store || !intermediates || !context)
        return false;
    for (const QSslCertificate &root : roots) {
        const OwnedX509 x509 = toX509(root);
        if (!x509 || X509_STORE_add_cert(store.get(), x509.get()) != 1)
            return false;
    }
    const OwnedX509 leaf = toX509(chain.first());
    if (!leaf)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        OwnedX509 intermediate = toX509(chain.at(i));
        // A successful push hands the certificate to the stack, which frees it later; releasing it
        // only afterwards lets a failed push still free it here.
        if (!intermediate || sk_X509_push(intermediates.get(), intermediate.get()) == 0)
            return false;
        [[maybe_unused]] X509 *ownedByTheStack = intermediate.release();
    }
    // The intermediates go in as untrusted: they can link the leaf to a root in the store, but a
    // root the peer sends along gains no trust by it.
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1
        || X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER) != 1)
        return false;
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    const QByteArray hostBytes = host.toUtf8();
    // A host that parses as an IP address is matched with the certificate's IP entries, a name
    // with its DNS names.
    const bool named = QHostAddress(host).isNull()
        ? X509_VERIFY_PARAM_set1_host(parameters, hostBytes.constData(), size_t(hostBytes.size())) == 1
        : X509_VERIFY_PARAM_set1_ip_asc(parameters, hostBytes.constData()) == 1;
    if (!named)
        return false;
    X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_verify_cert(context.get()) == 1;
}

void admitExtraRoots(QNetworkAccessManager &network)
{
    QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network,
        [](QNetworkReply *reply, const QList<QSslError> &errors) {
            if (!anyExtraRoots() || !onlyAnUnknownIssuer(errors))
                return;
            // The host asked for in its ASCII form, as certificates name it.
            const QString host = reply->url().host(QUrl::FullyEncoded);
            // ignoreSslErrors() has to be called while the signal is being handled, so the
            // verification runs here and blocks until it is done.
            if (rootsVerifyServerChain(currentRoots(), reply->sslConfiguration().peerCertificateChain(), host))
                reply->ignoreSslErrors(errors);
        });
}

} // namespace tessarine
