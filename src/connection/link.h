#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "connection/settings.h"

namespace zarvok::connection {

// How this client ends a connection: a normal closure.
inline constexpr int kNormalClosure = 1000;
inline constexpr std::string_view kGoneReason = "client went away";

// One WebSocket connection, plain or over TLS. It is opened on the caller's
// thread (Dial, then ReadFirst), then handed to its own network thread
// (Start), which performs every read, write and close from then on; the other
// members may be called from any thread.
class Link {
public:
    virtual ~Link() = default;

    // Before Start. An error text, empty on success.
    virtual std::string Dial(const std::string& host, const std::string& port) = 0;
    // Before Start: the first message within the version time-out.
    virtual std::string ReadFirst(std::string& text) = 0;
    // Closes at once, without the closing handshake (before Start or after).
    virtual void Abort() = 0;

    virtual void Start() = 0;
    // Cuts the connection and ends the network thread; afterwards Read
    // fails at once and the other calls do nothing. The destructor does it.
    virtual void Shutdown() = 0;
    // Waits for the next message; false with the error text once the
    // connection has failed or ended.
    virtual bool Read(std::string& text, std::string& error) = 0;
    // Returns at once; messages reach the wire in the order of the calls. A
    // failed write is logged and closes the connection.
    virtual void Write(std::string text) = 0;
    // The closing handshake; waits for it within the close time-out and logs
    // a failure. Only the first close of a connection takes effect.
    virtual void Close(int code, const std::string& reason) = 0;
    // The same without waiting.
    virtual void CloseLater(int code, const std::string& reason) = 0;
};

// secure: wss (TLS with the server's certificate checked for the host) or ws.
std::unique_ptr<Link> NewLink(bool secure, const ConnectSettings& settings);

}  // namespace zarvok::connection
