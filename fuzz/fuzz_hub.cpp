// The game server's handling of what its clients send: four connections
// driven by the input, byte by byte, through logins, lobbies and games with
// well-formed, half-formed and raw messages, disconnections and clock
// seconds. Nothing may stop the server, and it may only speak to
// connections that are there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "corewrapper/messages.h"
#include "corewrapper/wrapper.h"
#include "gameserver/hub.h"
#include "server/requests.h"

namespace {

using namespace zarvok;
using gameserver::Account;
using gameserver::SessionId;

// In-memory account store: registering refuses an empty or taken name with "no", and login fails
// only for the password "wrong", otherwise finding the account. Password changes are accepted
// without effect.
class Accounts final : public gameserver::Store {
public:
    std::optional<std::string> Register(const std::string& name, const std::string&, const std::string& mail) override {
        if (name.empty() || accounts_.contains(name)) return "no";
        accounts_[name] = Account{name, mail, false, {}};
        return std::nullopt;
    }
    std::optional<Account> Login(const std::string& name, const std::string& password) override {
        if (password == "wrong") return std::nullopt;
        return Find(name);
    }
    std::optional<Account> Find(const std::string& name) override {
        const auto it = accounts_.find(name);
        if (it == accounts_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> ChangeMail(const std::string& name, const std::string& mail) override {
        if (!accounts_.contains(name)) return "no";
        accounts_[name].mail = mail;
        return std::nullopt;
    }
    std::optional<std::string> ChangePassword(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> ResetPassword(const std::string&, const std::string&) override { return std::nullopt; }
    // Unknown names get an account through operator[], so ratings are never dropped.
    void SetRatings(const std::map<std::string, std::map<std::string, double>>& r) override {
        for (const auto& [name, kinds] : r) {
            for (const auto& [kind, value] : kinds) accounts_[name].ratings[kind] = value;
        }
    }

private:
    std::map<std::string, Account> accounts_;
};

// Outbox that checks the hub. It aborts when the hub sends to or closes a session not in open. It
// remembers the last lobby id sent to each session so later join requests can name a real lobby.
class Wire final : public gameserver::Outbox {
public:
    void Send(SessionId to, const server::ServerToClient& m) override {
        if (!open.contains(to)) std::abort();  // words to a connection that is not there
        if (m.T == server::ServerToClientType::LobbyMsgT) lastCode[to] = m.LobbyMsg.LobbyId;
        // A game can ride on a room message or a login answer; either must deserialize or the run
        // aborts.
        const server::Bytes& game =
            m.T == server::ServerToClientType::InitRoomMsgT ? m.InitRoomMsg : m.LoginRes.InitRoomMsg;
        if (game && !corewrapper::Deserialize(*game)) std::abort();  // a game its players cannot rebuild
        (void)server::EncodeServerToClient(m);
    }
    void Close(SessionId who, const std::string&) override {
        if (!open.contains(who)) std::abort();
        // Erasing here makes the driver open a new session on that seat at its next operation.
        open.erase(who);
    }

    std::set<SessionId> open;
    std::map<SessionId, server::LobbyId> lastCode;
};

// Reads the input a byte (or a chunk) at a time; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text() {
        // A length byte, then up to that many following bytes, fewer when the input runs short;
        // once the input is used up the text is empty.
        const std::size_t n = std::min<std::size_t>(Byte(), size_ - std::min(at_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// One byte packs the mode: bit 0 the game mode, bits 1-2 the map mode, bit 3 two or three players,
// and the high four bits modulo 3 the time mode. For 0x2B that is game mode 1, map mode 1, three
// players and time mode 2, which takes Time 0 and reads no time byte.
corewrapper::WrapperArgs argsFrom(Input& in) {
    corewrapper::WrapperArgs a;
    const uint8_t b = in.Byte();
    a.GameMode = b & 1;
    a.MapMode = (b >> 1) & 3;
    a.Players = 2 + ((b >> 3) & 1);  // small games: the fuzzer reaches their ends
    a.TimeMode = (b >> 4) % 3;
    a.Time = a.TimeMode == 2 ? 0 : 1 + in.Byte() % 30;
    a.Increment = in.Byte() % 3;
    a.Seed = in.Byte();
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Accounts store;
    gameserver::InlineAccounts accounts(store);
    Wire wire;
    std::ostringstream log;
    int64_t now = 0;
    gameserver::HubSettings settings;
    settings.clockMs = [&] { return now; };
    gameserver::Hub hub(accounts, wire, settings, log);
    SessionId next = 1;
    SessionId seat[4] = {0, 0, 0, 0};
    Input in(data, size);
    // The low two bits pick one of four seats and the rest pick the action. A seat never connected
    // (0), or whose connection is closed, first gets a new session id.
    for (int ops = 0; in.More() && ops < 2000; ++ops) {
        const uint8_t op = in.Byte();
        const int k = op & 3;
        if (seat[k] == 0 || !wire.open.contains(seat[k])) {
            seat[k] = next++;
            wire.open.insert(seat[k]);
            hub.Connected(seat[k]);
        }
        const SessionId id = seat[k];
        const std::string name = "p" + std::to_string(k);
        switch (op >> 2) {
            case 0:
                hub.Received(id, server::NewRegisterReq(name, "pw", name + "@x"));
                break;
            case 1:
                hub.Received(id, server::NewLoginReq(name, (in.Byte() & 7) == 0 ? "wrong" : "pw"));
                break;
            case 2:
                hub.Received(id, server::NewCreatePrivateLobbyReq(argsFrom(in)));
                break;
            case 3:
                // Joins the lobby last announced to a seat picked by the next byte; for a seat
                // without one, lastCode[] yields a default-built id.
                hub.Received(id, server::NewJoinPrivateLobbyReq(wire.lastCode[seat[in.Byte() & 3]]));
                break;
            case 4: {
                // A wish or an order for the current step (or another one).
                const auto* game = hub.GameOf(name);
                corewrapper::PlayerMsg m;
                // The turn is the game's counter or one past it, and 1 for a name in no game.
                m.Turn = (game ? game->TurnCounter() : 1) + (in.Byte() & 1);
                m.T = static_cast<corewrapper::PlayerMsgType>(in.Byte() & 1);
                m.Feeling = static_cast<corewrapper::PlayerFeelings>(in.Byte() % 3);
                m.Buffer = in.Text();
                hub.Received(id, server::NewGameActionMsg(corewrapper::EncodePlayerMsg(m)));
                break;
            }
            case 5:
                hub.Received(id, server::NewLeaveRoomReq());
                break;
            case 6:
                hub.Received(id, server::NewLeaveLobbyReq());
                break;
            case 7:
                // Between 1 and 64 hub seconds (byte 5 gives 6), while the clock advances 1000 ms
                // only once.
                for (int s = in.Byte() & 63; s >= 0; --s) hub.Second();
                now += 1000;
                break;
            case 8:
                // Removed from open before the hub hears of it, so any word the hub still sends
                // there aborts.
                wire.open.erase(id);
                hub.Disconnected(id);
                break;
            // Action values 9 to 63 send whatever the next chunk decodes to, and nothing when it
            // fails to decode.
            default: {
                // Whatever the bytes read as.
                const auto decoded = server::DecodeClientToServer(in.Text());
                if (decoded.msg) hub.Received(id, *decoded.msg);
                break;
            }
        }
    }
    return 0;
}
