#pragma once
// A certificate authority and a server certificate for 127.0.0.1 and
// "localhost", made fresh (in memory) for a test run, so TLS tests never
// rely on a committed key. The CA can be written to a file for the client.

#include <string>

namespace bimtest {

class TestCertificates {
public:
    // Generates both key pairs and certificates; ok() says whether it worked.
    // The server certificate names `subjectAltNames` (OpenSSL's syntax).
    explicit TestCertificates(const std::string& subjectAltNames = "IP:127.0.0.1,DNS:localhost");
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return !m_serverCertificatePem.empty(); }
    const std::string& caCertificatePem() const { return m_caCertificatePem; }
    const std::string& serverCertificatePem() const { return m_serverCertificatePem; }
    const std::string& serverKeyPem() const { return m_serverKeyPem; }

    // The CA certificate as a PEM file in a private temp folder (removed with
    // this object); "" when it cannot be written.
    std::string caFile();
    // Another, unrelated CA: a client trusting only it refuses the server.
    std::string otherCaFile();

private:
    std::string writeFile(const std::string& name, const std::string& pem);

    std::string m_caCertificatePem;
    std::string m_otherCaCertificatePem;
    std::string m_serverCertificatePem;
    std::string m_serverKeyPem;
    std::string m_folder;
};

} // namespace bimtest
