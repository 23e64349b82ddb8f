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

// Servers under one further CA, made on first use: `sound` names localhost and 127.0.0.1 as it should; the others
// each have one fault a client must refuse even when it trusts that CA (their `authority` is that CA, but for the
// self-signed one, which is its own).
struct FaultyIdentities {
    TlsIdentity sound;
    TlsIdentity wrongHost; // names only elsewhere.invalid
    TlsIdentity expired; // its validity ended a day before it began
    TlsIdentity selfSigned; // signed by its own key
};

const FaultyIdentities &faultyIdentities();

} // namespace tessarine::testing
