#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "connection/client.h"
#include "connection/settings.h"
#include "server/messages.h"

namespace zarvok::connection {

// The state of the conversation with the server. Outside a lobby or game
// room at most one request is outstanding and the server speaks only to
// answer it.
enum class ClientControllerMode : uint8_t {
    Dead = 0,       // no connection
    Pending = 1,    // connected, nothing asked: the server must stay silent
    Waiting = 2,    // one request sent, its answer not yet here
    Streaming = 3,  // inside a lobby or game room: both sides speak freely
};

// "ws://" + address for the testing server, else "wss://" + address.
std::string ServerUrl(const std::string& address, bool testingEnv);

// A client whose server has given the right version, or why there is none.
struct ClientOrError {
    std::unique_ptr<Client> client;
    std::string error;  // empty exactly when client is set
};

// Opens a connection to the server at address (host and port) and checks its
// version, within the settings' time-outs.
ClientOrError RunClient0(const std::string& address, bool testingEnv, const ConnectSettings& settings = {});

// The application's one connection, opened on demand, and the mode of the
// conversation. Touched only on the tick.
class ClientController {
public:
    using Receiver = std::function<void(server::ServerToClient)>;

    // Update traces the mode on trace (standard output when null).
    ClientController(std::string address, bool testingEnv, ConnectSettings settings = {},
                     std::ostream* trace = nullptr);

    ClientControllerMode Mode() const { return mode_; }

    // Opens the connection; the error (shown to the user) when it fails.
    // There must be no connection yet.
    std::optional<std::string> TryConnect();
    // Hands one message to the connection and moves the mode on.
    void Send(const server::ClientToServer& m);
    // Once per tick: hands every message that arrived to the receiver, the
    // mode already moved on by it. False once the connection has ended (or
    // the server spoke unasked); the mode is then Dead.
    bool Update(const Receiver& receiver);
    // Closes the connection.
    void Kill();

private:
    void drop();

    std::unique_ptr<Client> client_;
    ClientControllerMode mode_ = ClientControllerMode::Dead;
    std::string address_;
    bool testingEnv_;
    ConnectSettings settings_;
    std::ostream* trace_;
};

// A controller without a connection, with the default settings.
ClientController NewClientController(std::string address, bool testingEnv);

}  // namespace zarvok::connection
