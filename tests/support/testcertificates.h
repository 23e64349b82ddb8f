#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace tessarine::testing {

// A server's TLS identity and the authority that signed it.
struct TlsIdentity {
    QSslCertificate authority;
    QSslCertificate certificate;
    QSslKey key;
};

// Certificates made afresh by the openssl tool the first time a test asks, never kept on disk afterwards.
// `trusted` is signed by a CA that tests hand to the client; `untrusted` by a second CA that nobody trusts,
// so a server presenting it must fail verification. Both name localhost and 127.0.0.1.
struct TestCertificates {
    TlsIdentity trusted;
    TlsIdentity untrusted;
};

const TestCertificates &testCertificates();

} // namespace tessarine::testing
