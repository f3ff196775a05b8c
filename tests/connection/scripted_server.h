#pragma once

// A game server for tests: one WebSocket connection on loopback, plain or
// over TLS, played by a script on its own thread with blocking calls.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/messages.h"

namespace zarvok::connection::testing {

// The server's end of the connection, as the script sees it.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void SendText(const std::string& text) = 0;
    // The next message, or nothing once the client has closed or gone.
    virtual std::optional<std::string> Read() = 0;
    virtual void Close() = 0;
    // The client's close frame, once Read has seen it.
    virtual boost::beast::websocket::close_reason CloseReason() const = 0;

    void Send(const server::ServerToClient& m) { SendText(server::EncodeServerToClient(m)); }
    void SendVersion(const std::string& version = std::string(server::kProtocolVersion)) {
        server::ServerToClient m;
        m.T = server::ServerToClientType::VersionT;
        m.Version = version;
        Send(m);
    }
};

// Listens on 127.0.0.1 at a free port, accepts one connection per script
// and runs each script on its connection, one after the other. The
// destructor waits for the scripts that run and skips those whose
// connection never came.
class ScriptedServer {
public:
    using Script = std::function<void(Peer&)>;

    // Plain ws.
    explicit ScriptedServer(Script script);
    // Plain ws, one script per connection in the order they come.
    explicit ScriptedServer(std::vector<Script> scripts);
    // wss with this certificate chain and key (PEM).
    ScriptedServer(Script script, const std::string& certificatePem, const std::string& keyPem);
    ~ScriptedServer();

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    unsigned short Port() const { return port_; }

private:
    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ssl::context> tls_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A certificate authority made for one test run, and certificates it signs.
struct Pem {
    std::string certificate;
    std::string key;
};
Pem MakeAuthority(const std::string& name);
// A server certificate for the given subjectAltName entries
// ("DNS:localhost,IP:127.0.0.1"), signed by the authority.
Pem MakeServerCertificate(const Pem& authority, const std::string& altNames);

}  // namespace zarvok::connection::testing
