/*
 * Builds a throwaway TLS authority with OpenSSL and issues server certificates under it. The
 * constructor makes a key and a self-signed certificate and writes only the certificate to disk;
 * the authority's key stays in memory. Each serverFor call then makes a fresh key, has it
 * certified with that authority key and writes both as PEM files. The files live in the object's
 * temporary folder, so the object must outlive every use of the paths it hands out.
 */
#pragma once
// Certificates made while a test runs: an authority of its own and server certificates it signs
// for given names, written as PEM files into a temporary folder. Nothing secret is kept.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "support/temp_folders.h"

namespace testsupport {

struct PemPair {
    std::string certificate;  // file paths
    std::string key;
};

class TestCertificates {
public:
    TestCertificates() : folder_("qv_tls") {
        caKey_.reset(EVP_EC_gen("P-256"));
        // With no issuer key and no issuer, the certificate names itself as issuer and is signed
        // with its own key.
        caCert_.reset(makeCertificate(caKey_.get(), nullptr, nullptr, "Quorran Test CA", {}, true));
        authorityFile_ = (folder_.path() / "ca.pem").string();
        writeCertificate(caCert_.get(), authorityFile_);
    }

    // The authority's certificate: what a client that trusts this authority loads.
    const std::string& authorityFile() const { return authorityFile_; }

    // A server certificate and key signed by the authority for these subject names ("DNS:name" or
    // "IP:address" entries).
    PemPair serverFor(const std::string& fileStem, const std::string& commonName,
                      const std::vector<std::string>& altNames) {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(
            makeCertificate(key.get(), caKey_.get(), caCert_.get(), commonName, altNames, false), X509_free);
        // The stem must differ for each certificate, since opening with "wb" replaces an existing
        // file; the stem "ca" would replace the authority's ca.pem.
        PemPair files{(folder_.path() / (fileStem + ".pem")).string(), (folder_.path() / (fileStem + ".key")).string()};
        writeCertificate(cert.get(), files.certificate);
        std::FILE* f = std::fopen(files.key.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            // No cipher and no passphrase: the key is written unencrypted, so a server can load it
            // without a prompt.
            PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        return files;
    }

private:
    TempFolder folder_;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> caKey_{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> caCert_{nullptr, X509_free};
    std::string authorityFile_;
    long serial_ = 1;

    // Parses value in OpenSSL's configuration syntax. X509_add_ext stores a copy, so the parsed
    // extension is freed here.
    static void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        ASSERT_NE(ext, nullptr) << value;
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }

    // The caller owns the result.
    X509* makeCertificate(EVP_PKEY* key, EVP_PKEY* issuerKey, X509* issuer, const std::string& commonName,
                          const std::vector<std::string>& altNames, bool authority) {
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
        X509_set_version(cert, 2);
        // The authority takes serial 1, the first server 2, keeping serials distinct under one
        // issuer.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial_++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                   -1, -1, 0);
        X509* signer = issuer != nullptr ? issuer : cert;
        X509_set_issuer_name(cert, X509_get_subject_name(signer));
        if (authority) {
            addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
            // "hash" is computed from the certificate's public key, which must therefore be set
            // before this.
            addExtension(cert, signer, NID_subject_key_identifier, "hash");
        } else {
            addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
            std::string alt;
            // {"DNS:a", "DNS:b"} becomes "DNS:a,DNS:b"; an empty list adds no extension.
            for (const std::string& entry : altNames) alt += (alt.empty() ? "" : ",") + entry;
            if (!alt.empty()) addExtension(cert, signer, NID_subject_alt_name, alt);
        }
        // Signing comes last because the signature covers all the fields and extensions set above.
        X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
        return cert;
    }

    static void writeCertificate(X509* cert, const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

}  // namespace testsupport
