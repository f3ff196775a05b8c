#pragma once

// The game server on the network: WebSocket connections (plain, or TLS with
// a certificate and key from files) on one address, each sending the
// protocol version first and then speaking with the hub. The connections,
// the hub and its clock share one thread; account work runs on another.

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "gameserver/hub.h"
#include "gameserver/store/store.h"

namespace zarvok::gameserver {

struct ServerSettings {
    std::string address = "127.0.0.1";
    unsigned short port = 54775;  // 0: a free port (see GameServer::Port)
    // Both set: wss:// with this certificate chain and key (PEM files).
    std::string certificateFile;
    std::string keyFile;
    // The largest message a client may send: orders and requests are small.
    std::size_t readLimit = 64 * 1024;
    // What a connection may have waiting to be written before it is dropped
    // as too slow (a game that is rejoined is sent whole).
    std::size_t writeBacklogLimit = 64u << 20;
    // The TLS and WebSocket handshakes must be done within this.
    std::chrono::milliseconds handshakeTimeout{10'000};
};

class GameServer {
public:
    // Listens at once; throws std::runtime_error when the address cannot be
    // used or the certificate or key cannot be read.
    GameServer(ServerSettings settings, std::unique_ptr<Store> store, HubSettings hub, std::ostream& log);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    unsigned short Port() const;
    // Serves on background threads until Stop (or the destructor).
    void Start();
    // Serves on this thread until Stop is called from another one.
    void Run();
    void Stop();
    // Runs fn on the hub's thread and waits for it (tests, the load tool).
    void Inspect(const std::function<void(const Hub&)>& fn);

    struct Impl;  // what the connections share; defined with them

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace zarvok::gameserver
