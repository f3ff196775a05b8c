/*
 * Opens the connection to the game server and tracks whose turn it is in the conversation.
 * ServerUrl and targetOf turn the address into a host and port. RunClient0 dials, reads the first
 * message and accepts the link only when that message is a VersionT equal to kProtocolVersion.
 * ClientController owns at most one Client. TryConnect sets Pending, Send moves Pending to
 * Waiting, and Update hands each arrival to the receiver after moving the mode: Waiting goes to
 * Streaming or Pending, and Streaming goes to Pending on a leave answer. A closed link, an unasked
 * message or Kill drops the Client and leaves the mode Dead.
 */
#include "connection/client_controller.h"

#include <iostream>
#include <utility>

#include "utils/errors.h"

namespace zarvok::connection {
namespace {

constexpr std::string_view kWs = "ws://";
constexpr std::string_view kWss = "wss://";

// port stays text because it goes straight to the resolver.
struct Target {
    bool secure = false;
    std::string host;
    std::string port;
};

// The host and port of a ws:// or wss:// address; without a port the
// scheme's own. An IPv6 host is written in brackets.
std::optional<Target> targetOf(const std::string& url) {
    Target t;
    std::string rest;
    if (url.starts_with(kWss)) {
        t.secure = true;
        rest = url.substr(kWss.size());
    } else if (url.starts_with(kWs)) {
        rest = url.substr(kWs.size());
    } else {
        return std::nullopt;
    }
    // Drops any path. Without a '/', find returns npos and substr keeps the whole string.
    rest = rest.substr(0, rest.find('/'));
    t.port = t.secure ? "443" : "80";
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        // A '[' without a matching ']' is rejected.
        if (close == std::string::npos) return std::nullopt;
        t.host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty()) {
            // After the bracket only ":port" may follow.
            if (rest[0] != ':') return std::nullopt;
            t.port = rest.substr(1);
        }
    } else if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        t.host = rest.substr(0, colon);
        t.port = rest.substr(colon + 1);
    } else {
        t.host = rest;
    }
    if (t.host.empty() || t.port.empty()) return std::nullopt;
    return t;
}

// Answers after which the server may send unasked messages: any lobby message, or a login answer
// reporting a successful reconnection.
bool opensStream(const server::ServerToClient& m) {
    return m.T == server::ServerToClientType::LobbyMsgT ||
           (m.T == server::ServerToClientType::LoginResT &&
            m.LoginRes.T == server::LoginResType::SuccessReconnected);
}

// The answers to leaving a lobby or room return the conversation to strict request and answer.
bool endsStream(const server::ServerToClient& m) {
    return m.T == server::ServerToClientType::LeaveLobbyResT || m.T == server::ServerToClientType::LeaveRoomResT;
}

}  // namespace

// Only prefixes the scheme; the address is checked later by targetOf.
std::string ServerUrl(const std::string& address, bool testingEnv) {
    return std::string(testingEnv ? kWs : kWss) + address;
}

ClientOrError RunClient0(const std::string& address, bool testingEnv, const ConnectSettings& settings) {
    const auto target = targetOf(ServerUrl(address, testingEnv));
    if (!target) return {nullptr, "the server address '" + address + "' is not host:port"};
    auto link = NewLink(target->secure, settings);
    // Dial reports success with an empty string.
    if (auto error = link->Dial(target->host, target->port); !error.empty()) return {nullptr, error};

    std::string text;
    std::string error = link->ReadFirst(text);
    if (error.empty()) {
        auto first = server::DecodeServerToClient(text);
        if (!first.msg) {
            error = first.error;
        } else if (first.msg->T != server::ServerToClientType::VersionT) {
            error = "first msg from server was not VersionT";
        } else if (first.msg->Version != server::kProtocolVersion) {
            error = "server(" + first.msg->Version + ") has a different version than client(" +
                    std::string(server::kProtocolVersion) + ")";
        }
    }
    // Any failure after dialling first sends the normal closing handshake, so the server sees a
    // clean close; the link is then destroyed on return.
    if (!error.empty()) {
        link->Close(kNormalClosure, std::string(kGoneReason));
        return {nullptr, error};
    }
    // Client's constructor starts the link's network thread and the receive task.
    return {std::make_unique<Client>(std::move(link)), ""};
}

ClientController::ClientController(std::string address, bool testingEnv, ConnectSettings settings,
                                   std::ostream* trace)
    : address_(std::move(address)), testingEnv_(testingEnv), settings_(std::move(settings)),
      trace_(trace ? trace : &std::cout) {}

std::optional<std::string> ClientController::TryConnect() {
    // A second TryConnect without Kill or a failed Update first is a caller error.
    if (client_) throw ProgrammingError("already existing connection");
    auto opened = RunClient0(address_, testingEnv_, settings_);
    if (!opened.client) return opened.error;
    client_ = std::move(opened.client);
    mode_ = ClientControllerMode::Pending;
    return std::nullopt;
}

void ClientController::Send(const server::ClientToServer& m) {
    // Only one request may be outstanding outside a lobby or room. Dead throws before the null
    // client_ would be used.
    switch (mode_) {
        case ClientControllerMode::Dead:
            throw ProgrammingError("the client is dead");
        case ClientControllerMode::Pending:
            mode_ = ClientControllerMode::Waiting;
            break;
        case ClientControllerMode::Waiting:
            throw ProgrammingError("dont send if already waiting");
        case ClientControllerMode::Streaming:
            break;
    }
    client_->Send(m);
}

bool ClientController::Update(const Receiver& receiver) {
    if (!client_) throw ProgrammingError("the client is dead");
    // Only the mode: a message may hold a password or a saved game.
    *trace_ << static_cast<int>(mode_) << "\n";
    // Drains every message already queued this tick, stopping when the queue is empty.
    for (;;) {
        auto got = client_->Receive();
        if (got.status == Client::ReceiveStatus::None) return true;
        if (got.status == Client::ReceiveStatus::Closed) {
            drop();
            return false;
        }
        server::ServerToClient& m = *got.msg;
        switch (mode_) {
            case ClientControllerMode::Waiting:
                // Each request gets exactly one answer, which either opens a stream or returns to
                // Pending.
                mode_ = opensStream(m) ? ClientControllerMode::Streaming : ClientControllerMode::Pending;
                break;
            case ClientControllerMode::Streaming:
                if (endsStream(m)) mode_ = ClientControllerMode::Pending;
                break;
            case ClientControllerMode::Pending:
            case ClientControllerMode::Dead:
                // The server spoke unasked: the conversation is out of step,
                // so the connection goes and the application opens a new one.
                std::cerr << "zarvok: connection: the server sent a message nobody asked for; closing\n";
                drop();
                return false;
        }
        // The mode has already moved, so a receiver that reads Mode() or sends its next request
        // sees the state this message produced.
        receiver(std::move(m));
    }
}

void ClientController::Kill() {
    if (!client_) throw ProgrammingError("the client is dead");
    drop();
}

// Sends the closing handshake first, then destroys the Client, which shuts down the link and stops
// the receive task. Dead is set last.
void ClientController::drop() {
    client_->Kill();
    client_.reset();
    mode_ = ClientControllerMode::Dead;
}

ClientController NewClientController(std::string address, bool testingEnv) {
    return ClientController(std::move(address), testingEnv);
}

}  // namespace zarvok::connection
