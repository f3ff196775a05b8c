#pragma once

// The game server's world on one thread: who is connected and logged in,
// the lobbies waiting for players, and the rooms whose games it runs as
// their authority. The network hands it every message and disconnection,
// and a clock calls Second once a second; everything it says goes out
// through an Outbox. Account work (password hashes, the database) runs
// elsewhere through an AccountRunner and comes back as a continuation.

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corewrapper/wrapper.h"
#include "gameserver/store/store.h"
#include "server/messages.h"
#include "utils/rand.h"

namespace zarvok::gameserver {

using SessionId = uint64_t;

// The hub's words to the connections.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void Send(SessionId to, const server::ServerToClient& m) = 0;
    // Ends a connection: its peer broke the protocol, or its account logged
    // in on another connection. The hub forgets the session at once.
    virtual void Close(SessionId who, const std::string& why) = 0;
};

// Runs account work with the store, away from the hub's thread, and runs
// the continuation it returns back on the hub's thread.
class AccountRunner {
public:
    using Work = std::function<std::function<void()>(Store&)>;
    virtual ~AccountRunner() = default;
    virtual void Run(Work work) = 0;
};

// Runs the work and its continuation at once (tests and tools).
class InlineAccounts final : public AccountRunner {
public:
    explicit InlineAccounts(Store& store) : store_(store) {}
    void Run(Work work) override { work(store_)(); }

private:
    Store& store_;
};

struct HubSettings {
    // Finished games are written here as saved-game files; empty: not written.
    std::string savedGamesDir;
    // The mails the server would send (new passwords) are written here, one
    // file per mail readable only by the server's user; empty: not written.
    std::string mailDir;
    // The rating of a kind the account has never played.
    double startRating = 1000;
    // Seeds the lobby codes and the seeds of public games.
    int64_t seed = 1;
    // Milliseconds since 1970 (file names, the login throttle).
    std::function<int64_t()> clockMs;
};

// Failed logins of one name within this window, at most this many, before
// further attempts are refused without looking at the password.
inline constexpr int64_t kLoginWindowMs = 60'000;
inline constexpr std::size_t kMaxFailedLogins = 5;
// A running game without any player connected for this long ends: its
// players leave.
inline constexpr int64_t kAbandonedSeconds = 15 * 60;

class Hub {
public:
    Hub(AccountRunner& accounts, Outbox& out, HubSettings settings, std::ostream& log);
    ~Hub();

    void Connected(SessionId id);
    void Received(SessionId id, const server::ClientToServer& m);
    void Disconnected(SessionId id);
    // A second passes in every running game.
    void Second();

    // --- For tests and the load tool ---
    std::size_t Sessions() const { return sessions_.size(); }
    std::size_t Lobbies() const { return lobbies_.size(); }
    std::size_t Rooms() const { return rooms_.size(); }
    // The authority of the game that this name plays in (running or ended,
    // while its room stands); null when none.
    const corewrapper::Wrapper* GameOf(const std::string& name) const;

private:
    struct Room;
    struct Lobby {
        server::LobbyId code = 0;  // 0 for a public lobby
        int64_t key = 0;           // unique among lobbies
        corewrapper::WrapperArgs args;
        std::vector<SessionId> members;  // in the order they came
    };
    struct Session {
        std::optional<Account> account;  // set once logged in
        bool busy = false;               // an account request is being worked on
        std::optional<int64_t> lobby;    // its key
        std::shared_ptr<Room> room;
    };
    struct Room {
        int64_t id = 0;
        std::unique_ptr<corewrapper::Wrapper> game;
        std::string ratingKind;
        std::map<std::string, SessionId> present;  // players whose connection is in the room
        std::set<std::string> members;             // players who have not left the room
        std::set<std::string> rated;               // players whose new rating is written
        bool saved = false;
        int64_t abandonedFor = 0;  // seconds without any player connected
    };

    Session* find(SessionId id);
    void breach(SessionId id, const std::string& why);
    void send(SessionId id, const server::ServerToClient& m);

    // Accounts. Store work runs on the account runner; `then` gets its result
    // back on the hub's thread. A database failure is logged and answered
    // with `failure`; either way the session's request is then answered.
    template <typename Result>
    void withStore(SessionId id, const char* what, std::function<Result(Store&)> work,
                   std::function<void(Result)> then, const server::ServerToClient& failure);
    void onRegister(SessionId id, const server::RegisterReq& r);
    void onLogin(SessionId id, const server::LoginReq& r);
    void loggedIn(SessionId id, Account account);
    void onForgotPassword(SessionId id, const server::ForgotPassword& r);
    void onChange(SessionId id, bool mail, const std::string& value);
    void answerGeneral(SessionId id, const std::optional<std::string>& refusal);
    bool throttled(const std::string& name);
    void failedLogin(const std::string& name);
    void writeMail(const std::string& name, const std::string& mail, const std::string& password);
    server::User userOf(const Account& a) const;
    double ratingOf(const Account& a, const std::string& kind) const;

    // Lobbies.
    void onCreate(SessionId id, const server::Bytes& args, bool isPublic);
    void onJoin(SessionId id, server::LobbyId code);
    void onLeaveLobby(SessionId id);
    void enter(SessionId id, Lobby& lobby);
    void leaveLobby(SessionId id, Session& s);
    void tellLobby(const Lobby& lobby);
    void start(Lobby& lobby);
    std::optional<server::LobbyId> freeCode();

    // Rooms.
    void onGameAction(Session& s, const server::Bytes& bytes);
    void onLeaveRoom(SessionId id, Session& s);
    void broadcast(Room& room, const std::string& entry);
    void afterEntry(Room& room);
    bool surplusSoldiers(const Room& room, const std::string& name, const std::string& bytes) const;
    void saveGame(Room& room);
    void dropRoomIfDone(const std::shared_ptr<Room>& room);

    AccountRunner& accounts_;
    Outbox& out_;
    HubSettings settings_;
    std::ostream& log_;
    utils::Rand rand_;
    std::map<SessionId, Session> sessions_;
    std::map<std::string, SessionId> online_;  // logged-in name -> its session
    std::map<int64_t, Lobby> lobbies_;
    std::map<server::LobbyId, int64_t> codes_;  // private code -> lobby key
    int64_t nextLobbyKey_ = 1;
    std::map<int64_t, std::shared_ptr<Room>> rooms_;
    std::map<std::string, std::shared_ptr<Room>> playing_;  // member name -> its running room
    int64_t nextRoomId_ = 1;
    std::map<std::string, std::deque<int64_t>> failedLogins_;
};

// The settings of a game that a client asked for, when the server can run
// it: known modes, a map size, two to six players, a sane clock.
bool PlayableArgs(const corewrapper::WrapperArgs& a);

}  // namespace zarvok::gameserver
