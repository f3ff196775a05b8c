/*
 * Runs the server's sessions, lobbies and game rooms on one thread. Received checks each client
 * message against the session's state (logged in, idle, in a lobby, in a room) and either closes
 * the connection through breach or hands the message to a handler. Account requests go through
 * withStore, which marks the session busy until the store's continuation comes back, so a second
 * request in the meantime closes the connection. A lobby becomes a Room in start once it holds as
 * many members as its args ask for. Game messages, clock ticks and leaves each yield a history
 * entry that broadcast sends to connected players and afterEntry turns into written ratings and,
 * at the end, a saved file.
 */
#include "gameserver/hub.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>

#include "core1/board/board.h"
#include "coreutils/orders.h"
#include "corewrapper/messages.h"
#include "corewrapper/saved_file.h"
#include "server/requests.h"

namespace zarvok::gameserver {

using server::ClientToServerType;
using server::ServerToClient;
using server::ServerToClientType;

namespace {

ServerToClient ofType(ServerToClientType t) {
    ServerToClient m;
    m.T = t;
    return m;
}

// An absent refusal means success: Ok is true and Err is empty. Otherwise Ok is false and Err
// carries the refusal text.
ServerToClient generalRes(const std::optional<std::string>& refusal) {
    ServerToClient m = ofType(ServerToClientType::GeneralResT);
    m.GeneralRes.Ok = !refusal;
    m.GeneralRes.Err = refusal.value_or("");
    return m;
}

ServerToClient loginErr(const std::string& why) {
    ServerToClient m = ofType(ServerToClientType::LoginResT);
    m.LoginRes.T = server::LoginResType::Err;
    m.LoginRes.Error = why;
    return m;
}

// The failure answer of any store call that throws, so the client never sees the store's error
// text; that goes only to the log.
const char* const kStoreDown = "The server cannot reach its accounts now; try again later";

// Writes the bytes to dir/name through a temporary file, readable by the
// owner only when `secret`.
bool writeFile(const std::string& dir, const std::string& name, const std::string& bytes, bool secret) {
    namespace fs = std::filesystem;
    // The error is ignored here: if the folder cannot be made, opening the part file below fails
    // and the function returns false.
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path target = fs::path(dir) / name;
    // The half-written bytes go to this hidden sibling, and the rename below replaces the target
    // in one step, so a reader of the target sees either the old file or the whole new one.
    const fs::path part = fs::path(dir) / ("." + name + ".part");
    {
        // A umask of 077 strips all group and other permissions from the file the open creates.
        // The mask is process-wide, so it is put back right after the open. Without `secret` the
        // mask is left as it is.
        const mode_t old = secret ? ::umask(077) : 0;
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        if (secret) ::umask(old);
        if (!f) return false;
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        // close flushes, so a failed write or flush shows up only here; the part file then stays
        // behind and the target is unchanged.
        if (!f) return false;
    }
    fs::rename(part, target, ec);
    return !ec;
}

}  // namespace

// Rejects requests outside the served ranges: map modes 0 to 3, 2 to 6 players, and an increment
// of 0 to 3600. Time is checked only when the time mode is not Inf, and then it must lie in 1 to
// 86400. Example: Players 7 fails, while TimeMode Inf with Time 0 passes.
bool PlayableArgs(const corewrapper::WrapperArgs& a) {
    if (!corewrapper::KnownGameMode(a.GameMode) || !corewrapper::KnownTimeMode(a.TimeMode)) return false;
    if (a.MapMode < 0 || a.MapMode > 3 || a.Players < 2 || a.Players > 6) return false;
    if (a.Increment < 0 || a.Increment > 3600) return false;
    if (static_cast<corewrapper::TimeMode>(a.TimeMode) == corewrapper::TimeMode::Inf) return true;
    return a.Time >= 1 && a.Time <= 24 * 3600;
}

// rand_ reads settings_.seed. This works because settings_ is declared before rand_ and so is
// already filled when rand_ is built; the `settings` argument itself has been moved from.
Hub::Hub(AccountRunner& accounts, Outbox& out, HubSettings settings, std::ostream& log)
    : accounts_(accounts), out_(out), settings_(std::move(settings)), log_(log), rand_(settings_.seed) {}

Hub::~Hub() = default;

Hub::Session* Hub::find(SessionId id) {
    const auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
}

// A message to a session the hub has forgotten is dropped, so a continuation arriving after a
// disconnect sends nothing.
void Hub::send(SessionId id, const ServerToClient& m) {
    if (sessions_.contains(id)) out_.Send(id, m);
}

void Hub::Connected(SessionId id) { sessions_.emplace(id, Session{}); }

// Forgets the session first (its lobby, its room presence, its online entry) and only then asks
// the outbox to close it. An unknown id does nothing, so breaching the same session twice is
// harmless.
void Hub::breach(SessionId id, const std::string& why) {
    if (!sessions_.contains(id)) return;
    log_ << "zarvok-server: connection " << id << " closed: " << why << "\n";
    Disconnected(id);
    out_.Close(id, why);
}

void Hub::Disconnected(SessionId id) {
    Session* s = find(id);
    if (!s) return;
    if (s->lobby) leaveLobby(id, *s);
    if (s->room) {
        // The player stays in the game (its clock runs) and may come back.
        s->room->present.erase(s->account->name);
        dropRoomIfDone(s->room);
    }
    if (s->account) {
        const auto it = online_.find(s->account->name);
        // Only an entry still pointing at this session is removed: after a takeover the name
        // already maps to the newer connection, which must stay online.
        if (it != online_.end() && it->second == id) online_.erase(it);
    }
    // Erased last, because `s` points into this map.
    sessions_.erase(id);
}

void Hub::Received(SessionId id, const server::ClientToServer& m) {
    Session* s = find(id);
    if (!s) return;
    // busy stays set from withStore until its continuation answers, so clients must wait for each
    // account answer.
    if (s->busy) return breach(id, "a request while another one is being answered");
    // The first switch takes the three requests allowed only before login; every other kind falls
    // through to the second switch, which needs a logged-in session.
    const bool in = s->account.has_value();
    switch (m.T) {
        case ClientToServerType::RegisterReqT:
            if (in) return breach(id, "registration while logged in");
            return onRegister(id, m.RegisterReq);
        case ClientToServerType::LoginReqT:
            if (in) return breach(id, "a second login");
            return onLogin(id, m.LoginReq);
        case ClientToServerType::ForgotPasswordT:
            if (in) return breach(id, "a forgotten password while logged in");
            return onForgotPassword(id, m.ForgotPassword);
        default:
            break;
    }
    if (!in) return breach(id, "a request before the login");
    // Idle means neither waiting in a lobby nor in a game; account changes and new lobbies need
    // it.
    const bool idle = !s->lobby && !s->room;
    switch (m.T) {
        case ClientToServerType::ChangeEmailT:
        case ClientToServerType::ChangePasswordT:
            if (!idle) return breach(id, "an account change inside a lobby or game");
            return onChange(id, m.T == ClientToServerType::ChangeEmailT,
                            m.T == ClientToServerType::ChangeEmailT ? m.ChangeEmail : m.ChangePassword);
        case ClientToServerType::CreatePrivateLobbyReqT:
        case ClientToServerType::PublicLobbyReqT:
            if (!idle) return breach(id, "a new lobby inside a lobby or game");
            return onCreate(id,
                            m.T == ClientToServerType::PublicLobbyReqT ? m.PublicLobbyReq : m.CreatePrivateLobbyReq,
                            m.T == ClientToServerType::PublicLobbyReqT);
        case ClientToServerType::JoinPrivateLobbyReqT:
            if (!idle) return breach(id, "a join inside a lobby or game");
            return onJoin(id, m.JoinPrivateLobbyReq);
        case ClientToServerType::LeaveLobbyReqT:
            // The lobby filled and became a game while this request travelled, so it is ignored
            // rather than treated as a breach.
            if (s->room) return;  // the game started while the request was on its way
            if (!s->lobby) return breach(id, "leaving a lobby outside one");
            return onLeaveLobby(id);
        case ClientToServerType::GameActionMsgT:
            if (!s->room) return breach(id, "a game message outside a game");
            return onGameAction(*s, m.GameActionMsg);
        case ClientToServerType::LeaveRoomReqT:
            if (!s->room) return breach(id, "leaving a game outside one");
            return onLeaveRoom(id, *s);
        default:
            return breach(id, "a message of unknown kind " + std::to_string(static_cast<int>(m.T)));
    }
}

// --- Accounts ---

template <typename Result>
void Hub::withStore(SessionId id, const char* what, std::function<Result(Store&)> work,
                    std::function<void(Result)> then, const ServerToClient& failure) {
    // Every caller is reached from Received, which found the session, so this operator[] never
    // creates one.
    sessions_[id].busy = true;
    // The work runs on the runner and must return the continuation to run on the hub's thread.
    // With InlineAccounts both happen inside this call.
    accounts_.Run([this, id, what, work = std::move(work), then = std::move(then),
                   failure](Store& store) -> std::function<void()> {
        try {
            // work(store) runs here, inside the try, before the lambda exists. `then` must clear
            // busy and answer the session itself.
            return [then, result = work(store)] { then(result); };
        } catch (const StoreError& e) {
            return [this, id, what, failure, error = std::string(e.what())] {
                log_ << "zarvok-server: " << what << " failed: " << error << "\n";
                if (Session* s = find(id)) s->busy = false;
                send(id, failure);
            };
        }
    });
}

void Hub::onRegister(SessionId id, const server::RegisterReq& r) {
    withStore<std::optional<std::string>>(
        id, "registration", [r](Store& store) { return store.Register(r.Name, r.Password, r.Mail); },
        [this, id, name = r.Name](const std::optional<std::string>& refusal) {
            // Only the new name's byte length goes to the log.
            if (!refusal) log_ << "zarvok-server: new account " << name.size() << " bytes long\n";
            answerGeneral(id, refusal);
        },
        generalRes(kStoreDown));
}

void Hub::answerGeneral(SessionId id, const std::optional<std::string>& refusal) {
    Session* s = find(id);
    if (!s) return;
    s->busy = false;
    send(id, generalRes(refusal));
}

// A sliding window per name. Example: five failures at 0 to 4000 ms; at 30000 all five are within
// 60000 ms, so the login is refused. At 60000 the one at 0 is dropped (60000 - 0 >= 60000), four
// remain and the login goes ahead. A name whose times all expire is removed from the map.
bool Hub::throttled(const std::string& name) {
    auto it = failedLogins_.find(name);
    if (it == failedLogins_.end()) return false;
    const int64_t now = settings_.clockMs();
    auto& times = it->second;
    while (!times.empty() && now - times.front() >= kLoginWindowMs) times.pop_front();
    if (times.empty()) {
        failedLogins_.erase(it);
        return false;
    }
    return times.size() >= kMaxFailedLogins;
}

void Hub::failedLogin(const std::string& name) { failedLogins_[name].push_back(settings_.clockMs()); }

void Hub::onLogin(SessionId id, const server::LoginReq& r) {
    // Refused before any store work, so busy is never set and the password is never checked.
    if (throttled(r.Name)) {
        return send(id, loginErr("Too many failed logins; try again in a minute"));
    }
    withStore<std::optional<Account>>(
        id, "login", [r](Store& store) { return store.Login(r.Name, r.Password); },
        [this, id, name = r.Name](const std::optional<Account>& account) {
            Session* s = find(id);
            // Counted even when the session has gone meanwhile, so disconnecting after each
            // attempt does not escape the throttle.
            if (!account) failedLogin(name);
            if (!s) return;
            s->busy = false;
            if (!account) return send(id, loginErr("Wrong name or password"));
            loggedIn(id, *account);
        },
        loginErr(kStoreDown));
}

void Hub::loggedIn(SessionId id, Account account) {
    const std::string name = account.name;
    // The older session is forgotten and closed before the name is remapped below.
    if (const auto it = online_.find(name); it != online_.end() && it->second != id) {
        // The newer connection takes the account over.
        breach(it->second, "the account logged in on another connection");
    }
    // The continuation checked that the session exists, so operator[] finds it here.
    Session& s = sessions_[id];
    s.account = std::move(account);
    online_[name] = id;
    ServerToClient m = ofType(ServerToClientType::LoginResT);
    m.LoginRes.T = server::LoginResType::Success;
    m.LoginRes.You = userOf(*s.account);
    // playing_ holds only members of running games: afterEntry removes them at the end, and
    // onLeaveRoom on leaving. So only a running game is rejoined, with its full serialized state,
    // since entries broadcast while away were missed.
    if (const auto it = playing_.find(name); it != playing_.end()) {
        s.room = it->second;
        s.room->present[name] = id;
        m.LoginRes.T = server::LoginResType::SuccessReconnected;
        m.LoginRes.InitRoomMsg = s.room->game->Serialize();
    }
    send(id, m);
}

void Hub::onForgotPassword(SessionId id, const server::ForgotPassword& r) {
    withStore<std::optional<std::string>>(
        id, "password reset", [r](Store& store) { return store.ResetPassword(r.Name, r.Mail); },
        [this, id, r](const std::optional<std::string>& password) {
            // The answer is the same success whether or not a password was made.
            if (password) writeMail(r.Name, r.Mail, *password);
            // The same answer whether or not the mail belongs to the name.
            answerGeneral(id, std::nullopt);
        },
        generalRes(kStoreDown));
}

void Hub::writeMail(const std::string& name, const std::string& mail, const std::string& password) {
    if (settings_.mailDir.empty()) {
        log_ << "zarvok-server: a new password was made, but no mail folder is set\n";
        return;
    }
    // Clock time plus a random number keeps two mails made in the same millisecond from sharing a
    // file name.
    const std::string file = "mail-" + std::to_string(settings_.clockMs()) + "-" + std::to_string(rand_.Int63()) + ".txt";
    const std::string text = "To: " + mail + "\nSubject: Your new Zarvok password\n\nHello " + name +
                             ",\n\nyour new password is: " + password + "\n";
    if (writeFile(settings_.mailDir, file, text, true)) {
        log_ << "zarvok-server: a new password mail is waiting in " << settings_.mailDir << "/" << file << "\n";
    } else {
        log_ << "zarvok-server: could not write a mail into " << settings_.mailDir << "\n";
    }
}

void Hub::onChange(SessionId id, bool mail, const std::string& value) {
    // at() cannot throw: Received let only logged-in sessions through.
    const std::string name = sessions_.at(id).account->name;
    withStore<std::optional<std::string>>(
        id, "account change",
        [mail, value, name](Store& store) {
            return mail ? store.ChangeMail(name, value) : store.ChangePassword(name, value);
        },
        [this, id, mail, value](const std::optional<std::string>& refusal) {
            Session* s = find(id);
            // A new mail is copied into the session's cached account and marked unvalidated, so
            // later userOf answers report it.
            if (s && !refusal && mail) {
                s->account->mail = value;
                s->account->mailValidated = false;
            }
            answerGeneral(id, refusal);
        },
        generalRes(kStoreDown));
}

double Hub::ratingOf(const Account& a, const std::string& kind) const {
    const auto it = a.ratings.find(kind);
    return it == a.ratings.end() ? settings_.startRating : it->second;
}

server::User Hub::userOf(const Account& a) const {
    server::User u;
    u.Name = a.name;
    u.Email = a.mail;
    u.WasEmailValidated = a.mailValidated;
    std::map<std::string, double> eloes;
    // Every known game mode's rating kind gets an entry, at the start rating when the account has
    // none. The account's own ratings then overwrite those and add any kinds outside the mode
    // table.
    for (const auto& [mode, kind] : corewrapper::modeToEloType()) {
        if (corewrapper::KnownGameMode(mode)) eloes[kind] = ratingOf(a, kind);
    }
    for (const auto& [kind, value] : a.ratings) eloes[kind] = value;
    u.Eloes = std::move(eloes);
    // The password hash never leaves the server.
    return u;
}

// --- Lobbies ---

std::optional<server::LobbyId> Hub::freeCode() {
    // With all 65535 codes in use none can be drawn. Otherwise it draws until it finds a free one,
    // which takes more draws as the table fills. Code 0 marks a public lobby, so the draw is
    // offset by one.
    if (codes_.size() >= 65535) return std::nullopt;
    for (;;) {
        const auto code = static_cast<server::LobbyId>(1 + rand_.Intn(65535));
        if (!codes_.contains(code)) return code;
    }
}

void Hub::onCreate(SessionId id, const server::Bytes& bytes, bool isPublic) {
    // Absent bytes and bytes that do not decode both get the same LobbyErr.
    const auto args = bytes ? corewrapper::DecodeWrapperArgs(*bytes) : std::nullopt;
    if (!args || !PlayableArgs(*args)) return send(id, ofType(ServerToClientType::LobbyErrT));
    if (isPublic) {
        // The first public lobby waiting for this game takes the player.
        for (auto& [key, lobby] : lobbies_) {
            // Seeds are blanked before comparing the encoded args, because a public lobby's seed
            // is the server's own draw (see below) and must not keep matching requests apart.
            corewrapper::WrapperArgs a = lobby.args, b = *args;
            a.Seed = b.Seed = 0;
            if (lobby.code == 0 && corewrapper::EncodeWrapperArgs(a) == corewrapper::EncodeWrapperArgs(b)) {
                return enter(id, lobby);
            }
        }
    }
    // Public lobbies keep code 0 and never enter codes_; only private ones draw a code.
    std::optional<server::LobbyId> code = server::LobbyId{0};
    if (!isPublic && !(code = freeCode())) return send(id, ofType(ServerToClientType::LobbyErrT));
    Lobby lobby;
    lobby.code = *code;
    lobby.key = nextLobbyKey_++;
    lobby.args = *args;
    if (isPublic) lobby.args.Seed = rand_.Int63();
    if (lobby.code != 0) codes_[lobby.code] = lobby.key;
    // std::map keeps element addresses stable, so this reference stays valid after later inserts.
    Lobby& stored = lobbies_.emplace(lobby.key, std::move(lobby)).first->second;
    enter(id, stored);
}

void Hub::onJoin(SessionId id, server::LobbyId code) {
    const auto it = codes_.find(code);
    if (it == codes_.end()) return send(id, ofType(ServerToClientType::LobbyErrT));
    enter(id, lobbies_.at(it->second));
}

void Hub::enter(SessionId id, Lobby& lobby) {
    sessions_[id].lobby = lobby.key;
    lobby.members.push_back(id);
    tellLobby(lobby);
    // Entering the last free place starts the game at once, which erases this lobby.
    if (static_cast<int64_t>(lobby.members.size()) >= lobby.args.Players) start(lobby);
}

void Hub::tellLobby(const Lobby& lobby) {
    ServerToClient m = ofType(ServerToClientType::LobbyMsgT);
    m.LobbyMsg.LobbyId = lobby.code;
    m.LobbyMsg.Players = lobby.args.Players;
    std::vector<std::string> names;
    std::vector<double> eloes;
    // The rating kind follows the game mode; each member's shown rating is of that kind.
    const std::string kind = corewrapper::modeToEloType().at(static_cast<int>(lobby.args.GameMode));
    for (const SessionId member : lobby.members) {
        const Account& a = *sessions_.at(member).account;
        names.push_back(a.name);
        eloes.push_back(ratingOf(a, kind));
    }
    m.LobbyMsg.Names = std::move(names);
    m.LobbyMsg.Eloes = std::move(eloes);
    for (const SessionId member : lobby.members) send(member, m);
}

void Hub::onLeaveLobby(SessionId id) {
    leaveLobby(id, sessions_.at(id));
    send(id, ofType(ServerToClientType::LeaveLobbyResT));
}

void Hub::leaveLobby(SessionId id, Session& s) {
    // The session's lobby is cleared even when the lobby is already gone.
    const auto it = lobbies_.find(*s.lobby);
    s.lobby.reset();
    if (it == lobbies_.end()) return;
    Lobby& lobby = it->second;
    std::erase(lobby.members, id);
    if (lobby.members.empty()) {
        // For a public lobby this erases code 0, which is never in codes_, so nothing happens.
        codes_.erase(lobby.code);
        lobbies_.erase(it);
        return;
    }
    tellLobby(lobby);
}

void Hub::start(Lobby& lobby) {
    const corewrapper::WrapperArgs a = lobby.args;
    const std::string kind = corewrapper::modeToEloType().at(static_cast<int>(a.GameMode));
    std::vector<std::string> names;
    std::vector<double> eloes;
    for (const SessionId member : lobby.members) {
        const Account& account = *sessions_.at(member).account;
        names.push_back(account.name);
        eloes.push_back(ratingOf(account, kind));
    }
    auto room = std::make_shared<Room>();
    room->id = nextRoomId_++;
    room->ratingKind = kind;
    room->game = corewrapper::newWrapper(static_cast<corewrapper::GameMode>(a.GameMode), static_cast<int>(a.MapMode),
                                         a.Seed, names, eloes, std::vector<int>(names.size(), 0),
                                         static_cast<corewrapper::TimeMode>(a.TimeMode), a.Time, a.Increment);
    // Copied because erasing the lobby two lines down destroys lobby.members and the `lobby`
    // reference.
    const std::vector<SessionId> members = lobby.members;
    codes_.erase(lobby.code);
    lobbies_.erase(lobby.key);
    ServerToClient init = ofType(ServerToClientType::InitRoomMsgT);
    init.InitRoomMsg = room->game->Serialize();
    for (const SessionId member : members) {
        Session& s = sessions_.at(member);
        s.lobby.reset();
        s.room = room;
        // present tracks connections for broadcasts; members tracks who has not left, used to
        // clear playing_ when the game ends.
        room->present[s.account->name] = member;
        room->members.insert(s.account->name);
        playing_[s.account->name] = room;
        send(member, init);
    }
    rooms_[room->id] = room;
    log_ << "zarvok-server: game " << room->id << " started: " << names.size() << " players, seed " << a.Seed << "\n";
}

// --- Rooms ---

bool Hub::surplusSoldiers(const Room& room, const std::string& name, const std::string& bytes) const {
    // Only a classic board in its soldiers phase, with a Buffer message, is checked; anything that
    // fails to decode returns false and leaves the decision to PlayerMsg. Example: MaxSoldiers 10,
    // CurrSoldiers 7: four entries are refused (4 > 3), three pass.
    const core1::board::Board* board = room.game->Classic();
    if (!board || board->Current().MoveType != core1::state::MoveType::Soldiers) return false;
    const auto msg = corewrapper::DecodePlayerMsg(bytes);
    if (!msg || msg->T != corewrapper::PlayerMsgType::BufferT) return false;
    const corewrapper::Player* p = room.game->FindPlayer(name);
    if (!p) return false;
    const auto read = coreutils::StrToNids(msg->Buffer);
    const auto& players = board->Current().Players;
    if (!read.ok || p->Id() < 0 || static_cast<std::size_t>(p->Id()) >= players.size()) return false;
    const auto& me = players[static_cast<std::size_t>(p->Id())];
    return static_cast<int64_t>(read.nids.size()) > static_cast<int64_t>(me.MaxSoldiers) - me.CurrSoldiers;
}

void Hub::onGameAction(Session& s, const server::Bytes& bytes) {
    // A wish or order the player's copy refused comes as nothing.
    if (!bytes) return;
    const std::shared_ptr<Room> room = s.room;
    // Messages for an ended game are ignored.
    if (room->game->End()) return;
    if (surplusSoldiers(*room, s.account->name, *bytes)) {
        log_ << "zarvok-server: game " << room->id << ": a soldiers order with more entries than allowed refused\n";
        return;
    }
    // A refused message yields no entry and gets no answer.
    if (const auto entry = room->game->PlayerMsg(s.account->name, *bytes)) {
        broadcast(*room, *entry);
        afterEntry(*room);
    }
}

void Hub::onLeaveRoom(SessionId id, Session& s) {
    const std::shared_ptr<Room> room = s.room;
    const std::string name = s.account->name;
    // Only a living player of a running game is removed from play; leaving a finished game just
    // leaves the room.
    if (!room->game->End()) {
        if (const corewrapper::Player* p = room->game->FindPlayer(name); p && p->Alive()) {
            if (const auto entry = room->game->KillPlayers({name}, "Left")) {
                broadcast(*room, *entry);
                afterEntry(*room);
            }
        }
    }
    room->present.erase(name);
    room->members.erase(name);
    playing_.erase(name);
    s.room.reset();
    ServerToClient res = ofType(ServerToClientType::LeaveRoomResT);
    // afterEntry has already run for the removal, so this account's rating in the reply is already
    // updated when the player left a running game.
    res.LeaveRoomRes = userOf(*s.account);
    send(id, res);
    // The local shared_ptr keeps the room alive even when this call erases it from rooms_.
    dropRoomIfDone(room);
}

void Hub::broadcast(Room& room, const std::string& entry) {
    ServerToClient m = ofType(ServerToClientType::GameMsgT);
    m.GameMsg = entry;
    // Players who are away miss entries; they get the whole game again on reconnect.
    for (const auto& [name, member] : room.present) send(member, m);
}

void Hub::afterEntry(Room& room) {
    // A player's rating is final once it has left the game.
    std::map<std::string, std::map<std::string, double>> ratings;
    for (int pid = 0; pid < room.game->PlayerCount(); ++pid) {
        const corewrapper::Player& p = room.game->PlayerAt(pid);
        // A living player's rating is not final; `rated` makes each player's rating written once
        // only.
        if (p.Alive() || room.rated.contains(p.Name())) continue;
        room.rated.insert(p.Name());
        ratings[p.Name()][room.ratingKind] = p.UpdatedElo();
        if (const auto it = online_.find(p.Name()); it != online_.end()) {
            // The cached account of an online player is updated so later lobby ratings and userOf
            // use the new value.
            sessions_.at(it->second).account->ratings[room.ratingKind] = p.UpdatedElo();
        }
    }
    if (!ratings.empty()) {
        // ratings are captured by value; on success the continuation does nothing, on failure it
        // only logs.
        accounts_.Run([this, ratings](Store& store) -> std::function<void()> {
            try {
                store.SetRatings(ratings);
                return [] {};
            } catch (const StoreError& e) {
                return [this, what = std::string(e.what())] {
                    log_ << "zarvok-server: ratings not written: " << what << "\n";
                };
            }
        });
    }
    // saved makes the end handled once. Clearing playing_ stops later logins from rejoining the
    // ended game; the room stays in rooms_ until nobody is present.
    if (room.game->End() && !room.saved) {
        room.saved = true;
        for (const std::string& name : room.members) playing_.erase(name);
        saveGame(room);
        log_ << "zarvok-server: game " << room.id << " ended after " << room.game->History().size() << " entries\n";
    }
}

void Hub::saveGame(Room& room) {
    // With no folder set, nothing is written.
    if (settings_.savedGamesDir.empty()) return;
    const std::string name = corewrapper::SavedFileName(*room.game, settings_.clockMs());
    if (!writeFile(settings_.savedGamesDir, name, room.game->Serialize(), false)) {
        log_ << "zarvok-server: could not write " << settings_.savedGamesDir << "/" << name << "\n";
    }
}

void Hub::dropRoomIfDone(const std::shared_ptr<Room>& room) {
    // A running room with nobody present stays, because its players may come back.
    if (room->game->End() && room->present.empty()) rooms_.erase(room->id);
}

void Hub::Second() {
    // Collected first, because dropRoomIfDone below erases from rooms_ and would break a loop over
    // it.
    std::vector<std::shared_ptr<Room>> running;
    for (const auto& [id, room] : rooms_) {
        if (!room->game->End()) running.push_back(room);
    }
    for (const auto& room : running) {
        if (const auto entry = room->game->Time()) {
            broadcast(*room, *entry);
            afterEntry(*room);
        }
        // Counts consecutive seconds with nobody present and resets to 0 whenever anyone is. The
        // game ends on the tick where the count reaches kAbandonedSeconds, 900.
        room->abandonedFor = room->present.empty() ? room->abandonedFor + 1 : 0;
        if (!room->game->End() && room->abandonedFor >= kAbandonedSeconds) {
            // Nobody has looked at it for long (a game without a clock would
            // otherwise never end): everyone still in it leaves.
            std::vector<std::string> names;
            for (const corewrapper::Player* p : room->game->AlivePlayers()) names.push_back(p->Name());
            if (const auto entry = room->game->KillPlayers(names, "Left")) {
                broadcast(*room, *entry);
                afterEntry(*room);
            }
        }
        dropRoomIfDone(room);
    }
}

// A linear search over all standing rooms, ended ones included.
const corewrapper::Wrapper* Hub::GameOf(const std::string& name) const {
    for (const auto& [id, room] : rooms_) {
        if (room->game->FindPlayer(name)) return room->game.get();
    }
    return nullptr;
}

}  // namespace zarvok::gameserver
