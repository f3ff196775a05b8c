/*
 * Serializes both message directions as one JSON object per newline-terminated line. Keys appear
 * in the order they are assigned, because ordered_json keeps insertion order. Every field of the
 * message struct is written. Optional byte fields become base64 strings or null, and optional
 * lists become arrays or null.
 */
#include <nlohmann/json.hpp>

#include "corewrapper/json_write.h"
#include "server/base64.h"
#include "server/messages.h"

namespace zarvok::server {

namespace {

using ojson = nlohmann::ordered_json;

// An absent Bytes becomes JSON null. A present one becomes its base64 text.
ojson bytes(const Bytes& b) { return b ? ojson(Base64Encode(*b)) : ojson(nullptr); }

template <typename T>
ojson listOrNull(const std::optional<std::vector<T>>& v) {
    // Keeps an absent list (null) distinct from an empty one ([]).
    return v ? ojson(*v) : ojson(nullptr);
}

ojson user(const User& u) {
    // The assignment order below is the key order on the wire.
    ojson j = ojson::object();
    j["Name"] = u.Name;
    j["Eloes"] = u.Eloes ? ojson(*u.Eloes) : ojson(nullptr);  // std::map: ascending keys
    j["Email"] = u.Email;
    j["WasEmailValidated"] = u.WasEmailValidated;
    j["EncryptedPassword"] = bytes(u.EncryptedPassword);
    return j;
}

// Text from corewrapper::WriteJson plus a newline, so each message occupies exactly one line.
std::string line(const ojson& j) { return corewrapper::WriteJson(j) + '\n'; }

}  // namespace

std::string EncodeClientToServer(const ClientToServer& m) {
    ojson j = ojson::object();
    // The enum is written as its unsigned number.
    j["T"] = static_cast<unsigned>(m.T);
    j["ForgotPassword"] = {{"Name", m.ForgotPassword.Name}, {"Mail", m.ForgotPassword.Mail}};
    j["ChangeEmail"] = m.ChangeEmail;
    j["ChangePassword"] = m.ChangePassword;
    j["RegisterReq"] = {
        {"Name", m.RegisterReq.Name}, {"Password", m.RegisterReq.Password}, {"Mail", m.RegisterReq.Mail}};
    j["AnonLoginReq"] = m.AnonLoginReq;
    j["LoginReq"] = {{"Name", m.LoginReq.Name}, {"Password", m.LoginReq.Password}};
    j["CreatePrivateLobbyReq"] = bytes(m.CreatePrivateLobbyReq);
    j["JoinPrivateLobbyReq"] = m.JoinPrivateLobbyReq;
    j["PublicLobbyReq"] = bytes(m.PublicLobbyReq);
    j["GameActionMsg"] = bytes(m.GameActionMsg);
    return line(j);
}

std::string EncodeServerToClient(const ServerToClient& m) {
    ojson j = ojson::object();
    j["T"] = static_cast<unsigned>(m.T);
    j["Version"] = m.Version;
    // A brace list of key-value pairs becomes a nested object with keys in the listed order.
    j["GeneralRes"] = {{"Ok", m.GeneralRes.Ok}, {"Err", m.GeneralRes.Err}};
    j["LoginRes"] = {{"T", static_cast<unsigned>(m.LoginRes.T)},
                     {"Error", m.LoginRes.Error},
                     {"You", user(m.LoginRes.You)},
                     {"InitRoomMsg", bytes(m.LoginRes.InitRoomMsg)}};
    j["LeaveRoomRes"] = user(m.LeaveRoomRes);
    j["InitRoomMsg"] = bytes(m.InitRoomMsg);
    j["GameMsg"] = bytes(m.GameMsg);
    j["LobbyMsg"] = {{"LobbyId", m.LobbyMsg.LobbyId},
                     {"Names", listOrNull(m.LobbyMsg.Names)},
                     {"Eloes", listOrNull(m.LobbyMsg.Eloes)},
                     {"Players", m.LobbyMsg.Players}};
    return line(j);
}

}  // namespace zarvok::server
