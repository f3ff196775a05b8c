/*
 * Renders messages as text for logs. String switches on the message's kind and returns a fixed
 * text for the payload-free kinds and VersionT; otherwise it builds a Dump of the one member that
 * kind uses. Peer texts pass through quoted or controlsEscaped so that no peer byte can start a
 * line, and password members show only kMasked. Kinds with no case print their number.
 */
#include <nlohmann/json.hpp>

#include "server/messages.h"
#include "utils/json_float.h"

namespace zarvok::server {

namespace {

// What every password-like member shows, whatever it holds (even nothing),
// so that a dump tells nothing about it.
constexpr std::string_view kMasked = "********";

// A text quoted and escaped as in JSON: a line break or control character
// from a peer cannot make a line of its own in a log.
std::string quoted(const std::string& s) {
    // error_handler_t::replace prints invalid UTF-8 as U+FFFD instead of throwing, and
    // ensure_ascii false leaves other non-ASCII characters unescaped.
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string bytesText(const Bytes& b) {
    if (!b) return "null";
    // For example, the three bytes abc show as: 3 bytes "abc".
    return std::to_string(b->size()) + " bytes " + quoted(*b);
}

// A dump of nested records, one member per line, two spaces per level.
class Dump {
public:
    void Line(std::string_view key, std::string_view value) {
        start(key);
        text_ += ": ";
        text_ += value;
    }
    void Open(std::string_view key) {
        start(key);
        text_ += ':';
        depth_++;
    }
    // Writes nothing; it only lowers the indent for the lines that follow, so a sibling after a
    // nested record needs that record's Close first.
    void Close() { depth_--; }
    // Callable only on an rvalue, because it moves the text out.
    std::string Text() && { return std::move(text_); }

private:
    // A line break goes before every line but the first, so the text never ends with one. For
    // example, Open("LoginRes") then Line("T", "Err") gives "LoginRes:\n  T: Err".
    void start(std::string_view key) {
        if (!text_.empty()) text_ += '\n';
        text_.append(2 * static_cast<std::size_t>(depth_), ' ');
        text_ += key;
    }
    std::string text_;
    int depth_ = 0;
};

template <typename Number>
std::string number(Number n) {
    // Goes through long long so that 8-bit enumerations and codes print as numbers rather than as
    // characters.
    return std::to_string(static_cast<long long>(n));
}

std::string boolean(bool b) { return b ? "true" : "false"; }

void dumpUser(Dump& d, std::string_view key, const User& u) {
    d.Open(key);
    d.Line("Name", quoted(u.Name));
    // A present empty map shows as {} and an absent one as null, so the two can be told apart.
    if (!u.Eloes || u.Eloes->empty()) {
        d.Line("Eloes", u.Eloes ? "{}" : "null");
    } else {
        d.Open("Eloes");
        // Kinds are named by the server, so they are quoted like any other peer text.
        for (const auto& [kind, elo] : *u.Eloes) d.Line(quoted(kind), utils::JsonFloat(elo));
        d.Close();
    }
    d.Line("Email", quoted(u.Email));
    d.Line("WasEmailValidated", boolean(u.WasEmailValidated));
    d.Line("EncryptedPassword", kMasked);
    d.Close();
}

std::string loginResType(LoginResType t) {
    switch (t) {
        case LoginResType::Err:
            return "Err";
        case LoginResType::Success:
            return "Success";
        case LoginResType::SuccessReconnected:
            return "SuccessReconnected";
    }
    // Reached for any value other than the three named ones, since the enumeration holds any 8-bit
    // value.
    return "unknown " + number(t);
}

template <typename T, typename F>
std::string list(const std::optional<std::vector<T>>& v, F&& show) {
    // An absent list shows as null and an empty one as [].
    if (!v) return "null";
    std::string out = "[";
    for (std::size_t i = 0; i < v->size(); i++) {
        if (i > 0) out += ", ";
        out += show((*v)[i]);
    }
    return out + "]";
}

// The server's version tag as it came, but with control characters escaped:
// it cannot end the text form with a line break or start a log line.
std::string controlsEscaped(const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string String(const ClientToServer& m) {
    Dump d;
    // The payload-free kinds return before the Dump is used.
    switch (m.T) {
        case ClientToServerType::LeaveLobbyReqT:
            return "LeaveLobbyReq";
        case ClientToServerType::LeaveRoomReqT:
            return "LeaveRoomReq";
        case ClientToServerType::RegisterReqT:
            d.Open("RegisterReq");
            d.Line("Name", quoted(m.RegisterReq.Name));
            d.Line("Password", kMasked);
            d.Line("Mail", quoted(m.RegisterReq.Mail));
            break;
        case ClientToServerType::LoginReqT:
            d.Open("LoginReq");
            d.Line("Name", quoted(m.LoginReq.Name));
            d.Line("Password", kMasked);
            break;
        case ClientToServerType::ForgotPasswordT:
            d.Open("ForgotPassword");
            d.Line("Name", quoted(m.ForgotPassword.Name));
            d.Line("Mail", quoted(m.ForgotPassword.Mail));
            break;
        case ClientToServerType::ChangeEmailT:
            d.Line("ChangeEmail", quoted(m.ChangeEmail));
            break;
        case ClientToServerType::ChangePasswordT:
            d.Line("ChangePassword", kMasked);
            break;
        case ClientToServerType::CreatePrivateLobbyReqT:
            d.Line("CreatePrivateLobbyReq", bytesText(m.CreatePrivateLobbyReq));
            break;
        case ClientToServerType::JoinPrivateLobbyReqT:
            d.Line("JoinPrivateLobbyReq", number(m.JoinPrivateLobbyReq));
            break;
        case ClientToServerType::PublicLobbyReqT:
            d.Line("PublicLobbyReq", bytesText(m.PublicLobbyReq));
            break;
        case ClientToServerType::GameActionMsgT:
            d.Line("GameActionMsg", bytesText(m.GameActionMsg));
            break;
        default:
            // For example, kind 42 ends the text with "message 42".
            return "not a supported type of ClientToServer message " + number(m.T);
    }
    return std::move(d).Text();
}

std::string String(const ServerToClient& m) {
    Dump d;
    switch (m.T) {
        case ServerToClientType::VersionT:
            // VersionT is printed on one line, with the tag escaped rather than quoted.
            return "Server version msg, version: " + controlsEscaped(m.Version);
        case ServerToClientType::LobbyErrT:
            return "PrivateLobbyErr";
        case ServerToClientType::LeaveLobbyResT:
            return "LeaveLobbyRes";
        case ServerToClientType::GeneralResT:
            d.Open("GeneralRes");
            d.Line("Ok", boolean(m.GeneralRes.Ok));
            d.Line("Err", quoted(m.GeneralRes.Err));
            break;
        case ServerToClientType::LoginResT:
            d.Open("LoginRes");
            d.Line("T", loginResType(m.LoginRes.T));
            d.Line("Error", quoted(m.LoginRes.Error));
            dumpUser(d, "You", m.LoginRes.You);
            d.Line("InitRoomMsg", bytesText(m.LoginRes.InitRoomMsg));
            break;
        case ServerToClientType::LeaveRoomResT:
            dumpUser(d, "LeaveRoomRes", m.LeaveRoomRes);
            break;
        case ServerToClientType::LobbyMsgT:
            d.Open("LobbyMsg");
            d.Line("LobbyId", number(m.LobbyMsg.LobbyId));
            d.Line("Names", list(m.LobbyMsg.Names, quoted));
            d.Line("Eloes", list(m.LobbyMsg.Eloes, utils::JsonFloat));
            d.Line("Players", number(m.LobbyMsg.Players));
            break;
        case ServerToClientType::InitRoomMsgT:
            d.Line("InitRoomMsg", bytesText(m.InitRoomMsg));
            break;
        case ServerToClientType::GameMsgT:
            d.Line("GameMsg", bytesText(m.GameMsg));
            break;
        default:
            // Any kind without a case, including numbers this client does not know, prints its
            // number in place of a dump.
            return "not a supported type of ServerToClient message " + number(m.T);
    }
    return std::move(d).Text();
}

}  // namespace zarvok::server
