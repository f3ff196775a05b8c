/*
 * Implements the test server: a background thread accepts loopback connections and, after the
 * WebSocket handshake (preceded by the TLS one when a certificate was given), hands each
 * connection to its script through a PeerOf adapter over the Beast stream. The destructor wakes a
 * thread still blocked in accept by opening a connection of its own, then joins the thread. The
 * second half builds throwaway certificates with OpenSSL, a self-signed authority and server
 * certificates it signs, each returned as PEM text.
 */
#include "scripted_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>

namespace zarvok::connection::testing {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

template <typename Ws>
class PeerOf final : public Peer {
public:
    // Holds only a reference; the stream belongs to play's caller and outlives the script.
    explicit PeerOf(Ws& ws) : ws_(ws) {}

    void SendText(const std::string& text) override {
        // Every message goes out as a text frame.
        ws_.text(true);
        ws_.write(net::buffer(text));
    }

    std::optional<std::string> Read() override {
        beast::flat_buffer buffer;
        beast::error_code ec;
        // Any read error, including the client's close frame, is returned as nothing; the close
        // reason stays in the stream for CloseReason.
        ws_.read(buffer, ec);
        if (ec) return std::nullopt;
        return beast::buffers_to_string(buffer.data());
    }

    void Close() override {
        beast::error_code ignored;
        // Errors are ignored, so a client that has already gone does not throw into the script.
        ws_.close(websocket::close_code::normal, ignored);
    }

    websocket::close_reason CloseReason() const override { return ws_.reason(); }

private:
    Ws& ws_;
};

template <typename Ws>
void play(Ws& ws, const ScriptedServer::Script& script) {
    // Answers the client's WebSocket upgrade before the script runs; on a TLS stream the caller
    // has already completed the TLS handshake.
    ws.accept();
    PeerOf<Ws> peer(ws);
    script(peer);
}

}  // namespace

// An empty certificate and key select plain ws in the delegated constructor.
ScriptedServer::ScriptedServer(Script script) : ScriptedServer(std::move(script), "", "") {}

ScriptedServer::ScriptedServer(std::vector<Script> scripts)
    : acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this, scripts = std::move(scripts)] {
        for (const Script& script : scripts) {
            // Each script gets its own try block, so a connection that fails moves on to the next
            // script.
            try {
                tcp::socket socket(ioc_);
                acceptor_.accept(socket);
                // When stopping_ is set, this connection is the destructor's poke rather than a
                // client, and the remaining scripts are skipped.
                if (stopping_) return;  // the destructor's wake-up call
                websocket::stream<tcp::socket> ws(std::move(socket));
                play(ws, script);
            } catch (const std::exception&) {
                // As below; the next connection gets the next script.
            }
        }
    });
}

ScriptedServer::ScriptedServer(Script script, const std::string& certificatePem, const std::string& keyPem)
    : acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    // A non-empty certificate turns TLS on; the chain and key are loaded before the thread starts,
    // so bad PEM text throws from the constructor.
    if (!certificatePem.empty()) {
        tls_.emplace(ssl::context::tls_server);
        tls_->use_certificate_chain(net::buffer(certificatePem));
        tls_->use_private_key(net::buffer(keyPem), ssl::context::pem);
    }
    thread_ = std::thread([this, script = std::move(script)] {
        try {
            tcp::socket socket(ioc_);
            acceptor_.accept(socket);
            if (tls_) {
                websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(socket), *tls_);
                // The TLS handshake runs in the server role before the WebSocket accept inside
                // play.
                ws.next_layer().handshake(ssl::stream_base::server);
                play(ws, script);
            } else {
                websocket::stream<tcp::socket> ws(std::move(socket));
                play(ws, script);
            }
        } catch (const std::exception&) {
            // The client went away or refused the server; the test tells.
        }
    });
}

ScriptedServer::~ScriptedServer() {
    // Set before the poke, so the accepting thread sees it as soon as accept returns.
    stopping_ = true;
    // A script still waiting for its connection gets one that ends it.
    beast::error_code ignored;
    tcp::socket poke(ioc_);
    // The result is ignored; the connection only serves to make a pending accept return.
    poke.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ignored);
    thread_.join();
}

namespace {

// One deleter type with an overload per OpenSSL type, so each Owned<T> frees its object with the
// matching free function.
struct Freer {
    void operator()(X509* x) const { X509_free(x); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
};
template <typename T>
using Owned = std::unique_ptr<T, Freer>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("making a test certificate: ") + what);
}

// BIO_get_mem_data yields the length and a pointer into the BIO's own memory, so the bytes are
// copied into the string before the BIO is freed.
std::string drain(BIO* b) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return std::string(data, static_cast<std::size_t>(n));
}

std::string pemOf(X509* x) {
    Owned<BIO> b(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(b.get(), x) == 1, "certificate to PEM");
    return drain(b.get());
}

std::string pemOf(EVP_PKEY* k) {
    Owned<BIO> b(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(b.get(), k, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key to PEM");
    return drain(b.get());
}

// A read-only memory BIO over pem's bytes; pem must outlive it, which holds for the temporaries
// used in make.
Owned<BIO> bioOf(const std::string& pem) { return Owned<BIO>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()))); }

void addExtension(X509* x, X509V3_CTX* ctx, int nid, const char* value) {
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, value));
    check(ext && X509_add_ext(x, ext.get(), -1) == 1, "extension");
}

// A certificate for a fresh key, signed by the issuer or by itself.
Pem make(const std::string& commonName, const Pem* issuer, const std::string& altNames) {
    // Shared across calls, so each certificate made in a run gets a distinct serial number,
    // starting at 1.
    static std::atomic<long> serial{1};
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Owned<X509> x(X509_new());
    // The value 2 selects X.509 version 3, which the extensions added below require.
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serial++);
    // Valid from one hour before now until 24 hours after.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 24 * 3600);
    X509_set_pubkey(x.get(), key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);

    Owned<X509> issuerCert;
    Owned<EVP_PKEY> issuerKey;
    if (issuer) {
        issuerCert.reset(PEM_read_bio_X509(bioOf(issuer->certificate).get(), nullptr, nullptr, nullptr));
        issuerKey.reset(PEM_read_bio_PrivateKey(bioOf(issuer->key).get(), nullptr, nullptr, nullptr));
        check(issuerCert && issuerKey, "reading the authority");
    }
    // Without an issuer the certificate signs itself, so its own subject also becomes its issuer
    // name.
    X509* signer = issuer ? issuerCert.get() : x.get();
    X509_set_issuer_name(x.get(), X509_get_subject_name(signer));

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Names signer as issuer and x as subject for the extensions built from this context.
    X509V3_set_ctx(&ctx, signer, x.get(), nullptr, nullptr, 0);
    if (issuer) {
        // A server certificate is a non-CA leaf that may only sign and only serve server
        // authentication, for the given subjectAltName entries.
        addExtension(x.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x.get(), &ctx, NID_key_usage, "critical,digitalSignature");
        addExtension(x.get(), &ctx, NID_ext_key_usage, "serverAuth");
        addExtension(x.get(), &ctx, NID_subject_alt_name, altNames.c_str());
    } else {
        // The authority is a CA allowed to sign certificates and revocation lists.
        addExtension(x.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x.get(), &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signed with SHA-256 by the issuer's key, or by the new key when self-signed; the new key is
    // returned next to the certificate.
    check(X509_sign(x.get(), issuer ? issuerKey.get() : key.get(), EVP_sha256()) > 0, "signing");
    return {pemOf(x.get()), pemOf(key.get())};
}

}  // namespace

Pem MakeAuthority(const std::string& name) { return make(name, nullptr, ""); }

Pem MakeServerCertificate(const Pem& authority, const std::string& altNames) {
    return make("test server", &authority, altNames);
}

}  // namespace zarvok::connection::testing
