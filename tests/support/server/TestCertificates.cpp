/*
 * Makes a throwaway certificate chain with OpenSSL and hands it out as PEM text. The constructor
 * creates three keys, two self-signed CAs and a server certificate signed by the first CA, then
 * stores the PEM strings that the accessors return. Files appear only when caFile() or
 * otherCaFile() is called; both share one temp folder, which the destructor deletes.
 */
#include "support/server/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>

namespace bimtest {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// Builds the extension from OpenSSL's configuration syntax. The context supplies the certificates
// that values like "hash" and "keyid" are computed from, so the subject's public key must be set
// beforehand. X509_add_ext stores a copy, hence the free on both outcomes.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A null `issuer` makes a self-signed CA, which ignores `altNames`; otherwise the result is a
// server certificate signed with `issuerKey`. Returns null when an extension or the signature
// fails.
Cert makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                     const std::string& altNames = std::string())
{
    Cert cert(X509_new());
    if (!cert) return nullptr;
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates small clock differences; the end is two days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Bim test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    // For a CA the signer is the certificate itself, so its subject must be complete before it is
    // copied as issuer.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool extensions = true;
    if (!issuer) {
        extensions = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                     addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                     addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        // The authority key identifier is taken from the issuer's subject key identifier, which is
        // why the CA branch adds one.
        extensions = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                     addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
                     addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
                     addExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str()) &&
                     addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
                     addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!extensions) return nullptr;
    // Signing comes last because the signature covers all fields set above.
    if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

std::string certificatePem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // `data` points into the BIO's own buffer, so the bytes are copied before BIO_free
        // releases it.
        pem.assign(data, static_cast<std::size_t>(length));
    }
    BIO_free(bio);
    return pem;
}

std::string keyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    // The null cipher leaves the key unencrypted, so it can be loaded without a passphrase.
    if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<std::size_t>(length));
    }
    BIO_free(bio);
    return pem;
}

Key makeKey()
{
    return Key(EVP_EC_gen("P-256"));
}

} // namespace

TestCertificates::TestCertificates(const std::string& subjectAltNames)
{
    Key caKey = makeKey();
    Key otherKey = makeKey();
    Key serverKey = makeKey();
    if (!caKey || !otherKey || !serverKey) return;
    Cert ca = makeCertificate(caKey.get(), "Bim test CA", 1, nullptr, nullptr);
    // Same name and serial as the first CA but a different key, so a client cannot tell them apart
    // by name and has to reject on the key.
    Cert other = makeCertificate(otherKey.get(), "Bim test CA", 1, nullptr, nullptr);
    if (!ca || !other) return;
    Cert server = makeCertificate(serverKey.get(), "Bim test server", 2, ca.get(), caKey.get(), subjectAltNames);
    if (!server) return;
    m_caCertificatePem = certificatePem(ca.get());
    m_otherCaCertificatePem = certificatePem(other.get());
    m_serverKeyPem = keyPem(serverKey.get());
    if (m_caCertificatePem.empty() || m_otherCaCertificatePem.empty() || m_serverKeyPem.empty()) return;
    // Assigned last because ok() tests only this string: each early return above leaves it empty,
    // even if other PEM strings are already filled.
    m_serverCertificatePem = certificatePem(server.get());
}

TestCertificates::~TestCertificates()
{
    if (!m_folder.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string TestCertificates::caFile()
{
    return writeFile("test-ca.pem", m_caCertificatePem);
}

std::string TestCertificates::otherCaFile()
{
    return writeFile("other-ca.pem", m_otherCaCertificatePem);
}

// Creates the folder on first use and reuses it for later files. Calling again with the same name
// overwrites the file.
std::string TestCertificates::writeFile(const std::string& name, const std::string& pem)
{
    if (pem.empty()) return {};
    if (m_folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bim-certs-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string. m_folder is set only
        // on success, so a later call can try again and the destructor has nothing to remove.
        if (!mkdtemp(pattern.data())) return {};
        m_folder = pattern;
    }
    const std::string path = m_folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << pem;
    return out ? path : std::string();
}

} // namespace bimtest
