#include "connection/client.h"

#include <exception>
#include <iostream>
#include <stop_token>
#include <string>
#include <utility>

namespace zarvok::connection {

static_assert(kReadLimitBytes <= server::kMaxMessageBytes, "no message the reader would refuse is worth reading");

namespace {

// A message the server sent that this client cannot read.
constexpr int kInvalidPayload = 1007;

// Reads until the connection fails. A read error cuts the connection at
// once; a message that is not a ServerToClient closes it with the closing
// handshake. Either way the queue closes when the task ends.
void receive(Link& conn, utils::TaskQueue<server::ServerToClient>& in, std::stop_token stop) {
    std::string text;
    std::string error;
    while (!stop.stop_requested()) {
        if (!conn.Read(text, error)) {
            conn.Abort();
            return;
        }
        auto decoded = server::DecodeServerToClient(text);
        if (!decoded.msg) {
            std::cerr << "zarvok: connection: the server sent a message that cannot be read: " << decoded.error << "\n";
            conn.CloseLater(kInvalidPayload, "failed to unmarshal JSON");
            return;
        }
        if (!in.Send(std::move(*decoded.msg))) return;
    }
}

}  // namespace

Client::Client(std::unique_ptr<Link> conn) : conn_(std::move(conn)) {
    conn_->Start();
    in_ = task_.Start(bufferSize, [conn = conn_.get()](Queue& in, std::stop_token stop) { receive(*conn, in, stop); });
}

Client::~Client() {
    // The link goes first: its end wakes the receive task if it waits for a
    // message; stopping the task wakes it if it waits for room in the queue.
    conn_->Shutdown();
    task_.Stop();
}

void Client::Send(const server::ClientToServer& m) { conn_->Write(server::EncodeClientToServer(m)); }

void Client::Kill() { conn_->Close(kNormalClosure, std::string(kGoneReason)); }

Client::Received Client::Receive() {
    try {
        auto r = in_->TryReceive();
        switch (r.status) {
            case Queue::Status::Value:
                return {ReceiveStatus::Message, std::move(r.value)};
            case Queue::Status::Empty:
                return {ReceiveStatus::None, std::nullopt};
            case Queue::Status::Closed:
                break;
        }
    } catch (const std::exception& e) {
        std::cerr << "zarvok: connection: the receive task failed: " << e.what() << "\n";
    }
    return {ReceiveStatus::Closed, std::nullopt};
}

}  // namespace zarvok::connection
