#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "connection/link.h"
#include "server/messages.h"
#include "utils/background_task.h"

namespace zarvok::connection {

// A live connection to the game server. Its receive task reads the server's
// messages into a queue that the tick drains with Receive; Send writes in the
// background. A Client is never reused: once its connection ends, a new one
// is opened.
class Client {
public:
    static constexpr std::size_t bufferSize = 100;

    enum class ReceiveStatus : uint8_t { Message = 0, None = 1, Closed = 2 };
    struct Received {
        ReceiveStatus status;
        std::optional<server::ServerToClient> msg;  // with Message
    };

    // Takes a link that is open and whose server has given its version, and
    // starts the receive task.
    explicit Client(std::unique_ptr<Link> conn);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    // Returns at once; the messages reach the server in the order of the
    // calls. A failed write is logged and closes the connection.
    void Send(const server::ClientToServer& m);
    // The closing handshake: normal closure, "client went away". A failure
    // is logged.
    void Kill();
    // The next message read, without waiting.
    Received Receive();

private:
    using Queue = utils::TaskQueue<server::ServerToClient>;

    std::unique_ptr<Link> conn_;
    utils::BackgroundTask<server::ServerToClient> task_;
    std::shared_ptr<Queue> in_;
};

}  // namespace zarvok::connection
