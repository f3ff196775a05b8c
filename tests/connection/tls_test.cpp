#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <openssl/crypto.h>
#include <openssl/x509.h>

#include "connection/client_controller.h"
#include "connection/system_roots.h"
#include "scripted_server.h"

namespace zarvok::connection {
namespace {

using testing::MakeAuthority;
using testing::MakeServerCertificate;
using testing::Peer;
using testing::Pem;
using testing::ScriptedServer;
using ::testing::HasSubstr;

// A server whose version is right; it waits for the client to go.
void speak(Peer& p) {
    p.SendVersion();
    while (p.Read()) {
    }
}

ConnectSettings trusting(const Pem& authority) {
    ConnectSettings s;
    s.trustedCertificatesPem = authority.certificate;
    return s;
}

class TlsTest : public ::testing::Test {
protected:
    const Pem authority = MakeAuthority("Zarvok test authority");
    const Pem server = MakeServerCertificate(authority, "DNS:localhost,IP:127.0.0.1");
};

TEST_F(TlsTest, ServerWithATrustedCertificateForTheHostIsAccepted) {
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ScriptedServer s(speak, server.certificate, server.key);
        auto opened = RunClient0(host + ":" + std::to_string(s.Port()), false, trusting(authority));
        EXPECT_TRUE(opened.client) << opened.error;
        if (opened.client) opened.client->Kill();
    }
}

TEST_F(TlsTest, CertificateFromAnAuthorityNotTrustedIsRefused) {
    const Pem stranger = MakeAuthority("Another authority");
    {
        ScriptedServer s(speak, server.certificate, server.key);
        auto opened = RunClient0("localhost:" + std::to_string(s.Port()), false, trusting(stranger));
        EXPECT_FALSE(opened.client);
        EXPECT_THAT(opened.error, HasSubstr("certificate verify failed"));
    }
    {
        // The system's trust store does not know the test authority either.
        ScriptedServer s(speak, server.certificate, server.key);
        auto opened = RunClient0("localhost:" + std::to_string(s.Port()), false);
        EXPECT_FALSE(opened.client);
        EXPECT_THAT(opened.error, HasSubstr("certificate verify failed"));
    }
}

TEST_F(TlsTest, CertificateForAnotherHostIsRefused) {
    const Pem elsewhere = MakeServerCertificate(authority, "DNS:other.example,IP:10.9.8.7");
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ScriptedServer s(speak, elsewhere.certificate, elsewhere.key);
        auto opened = RunClient0(host + ":" + std::to_string(s.Port()), false, trusting(authority));
        EXPECT_FALSE(opened.client);
        EXPECT_THAT(opened.error, HasSubstr("certificate verify failed"));
    }
}

TEST_F(TlsTest, PlainServerIsNotTakenForATlsOne) {
    ScriptedServer s(speak);
    auto opened = RunClient0(s.Address(), false, trusting(authority));
    EXPECT_FALSE(opened.client);
    EXPECT_FALSE(opened.error.empty());
}

#ifdef _WIN32
// OpenSSL does not read the Windows certificate store by itself: the client
// copies the system's trusted roots into its store.
TEST(SystemRoots, TheWindowsStoresRootsAreAdded) {
    X509_STORE* store = X509_STORE_new();
    ASSERT_NE(store, nullptr);
    EXPECT_GT(AddSystemRoots(store), 0);
    X509_STORE_free(store);
}

// OpenSSL's own folder (configuration, certificates) must be one that only
// administrators can write, not a path from the build machine that any user
// could create on the player's.
TEST(SystemRoots, OpenSslsFolderIsTheSystemsProtectedOne) {
    EXPECT_STREQ(OpenSSL_version(OPENSSL_DIR), "OPENSSLDIR: \"C:/Program Files/Common Files/SSL\"");
}
#endif

}  // namespace
}  // namespace zarvok::connection
