/*
 * Makes a fresh key and a certificate signed with that same key, then writes both as unencrypted
 * PEM. Subject and issuer are one name and the certificate is marked as a CA, so a client can load
 * it as its own trust root.
 */
#include "server/testing/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace server::testing {

namespace {

// One deleter for every handle here; unique_ptr skips it for null, so a failed fopen never reaches
// fclose.
struct Closer {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* x) const { X509_free(x); }
    void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool makeTestCertificate(const std::filesystem::path& folder, TestCertificate& out) {
    std::unique_ptr<EVP_PKEY, Closer> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    std::unique_ptr<X509, Closer> cert(X509_new());
    if (!key || !cert) return false;
    // X.509 versions count from zero: 2 means v3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starting a minute back keeps the certificate valid for a peer whose clock runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        std::unique_ptr<X509_EXTENSION, Closer> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
        if (!ext || X509_add_ext(cert.get(), ext.get(), -1) != 1) return false;
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;

    // Both paths are set before anything is written, so they can be filled in even when the result
    // is false.
    out.certificateFile = folder / "cert.pem";
    out.keyFile = folder / "key.pem";
    std::unique_ptr<FILE, Closer> certOut(std::fopen(out.certificateFile.c_str(), "wb"));
    std::unique_ptr<FILE, Closer> keyOut(std::fopen(out.keyFile.c_str(), "wb"));
    return certOut && keyOut && PEM_write_X509(certOut.get(), cert.get()) == 1 &&
           PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

}  // namespace server::testing
