#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The messages between this client and the game server: one JSON object per
// WebSocket text message, ClientToServer from us, ServerToClient from the
// server. Each carries its kind in T and fills only the member of that kind;
// the others keep their empty values.
namespace zarvok::server {

// The tag the server's first message must carry.
inline constexpr std::string_view kProtocolVersion = "bannana";

// A lobby's numeric code.
using LobbyId = uint16_t;

// A byte list: absent (written as null) or the bytes, held in a string.
// On the wire a present list is a standard base64 text with padding.
using Bytes = std::optional<std::string>;

enum class ClientToServerType : uint8_t {
    RegisterReqT = 0,
    LoginReqT = 1,
    ForgotPasswordT = 2,
    ChangeEmailT = 3,
    ChangePasswordT = 4,
    CreatePrivateLobbyReqT = 5,
    JoinPrivateLobbyReqT = 6,
    PublicLobbyReqT = 7,
    LeaveLobbyReqT = 8,  // no payload
    LeaveRoomReqT = 9,   // no payload
    GameActionMsgT = 10,
};

enum class ServerToClientType : uint8_t {
    VersionT = 0,
    GeneralResT = 1,
    LoginResT = 2,
    LobbyErrT = 3,       // no payload
    LeaveLobbyResT = 4,  // no payload
    LeaveRoomResT = 5,
    LobbyMsgT = 6,
    InitRoomMsgT = 7,
    GameMsgT = 8,
};

enum class LoginResType : uint8_t {
    Err = 0,                 // refused; Error says why
    Success = 1,             // You is the account
    SuccessReconnected = 2,  // You is the account, InitRoomMsg the running game it plays in
};

// The enumerations hold any 8-bit value a peer sends, also values this
// client does not know: the text forms name them by number.

struct ForgotPassword {
    std::string Name;
    std::string Mail;

    bool operator==(const ForgotPassword&) const = default;
};

struct RegisterReq {
    std::string Name;
    std::string Password;
    std::string Mail;

    bool operator==(const RegisterReq&) const = default;
};

struct LoginReq {
    std::string Name;
    std::string Password;

    bool operator==(const LoginReq&) const = default;
};

struct ClientToServer {
    ClientToServerType T = ClientToServerType::RegisterReqT;
    server::ForgotPassword ForgotPassword;
    std::string ChangeEmail;
    std::string ChangePassword;
    server::RegisterReq RegisterReq;
    std::string AnonLoginReq;  // never filled by this client
    server::LoginReq LoginReq;
    Bytes CreatePrivateLobbyReq;  // the JSON of a corewrapper::WrapperArgs
    LobbyId JoinPrivateLobbyReq = 0;
    Bytes PublicLobbyReq;  // never sent by this client
    Bytes GameActionMsg;   // the JSON of one corewrapper::PlayerMsg, absent when the copy refused it

    bool operator==(const ClientToServer&) const = default;
};

struct GeneralRes {
    bool Ok = false;
    std::string Err;

    bool operator==(const GeneralRes&) const = default;
};

// An account as the server holds it. Absent maps are written as null.
struct User {
    std::string Name;
    std::optional<std::map<std::string, double>> Eloes;  // one rating per kind, kinds named by the server
    std::string Email;
    bool WasEmailValidated = false;
    Bytes EncryptedPassword;  // neither shown nor used here

    bool operator==(const User&) const = default;
};

struct LoginRes {
    LoginResType T = LoginResType::Err;
    std::string Error;
    User You;
    Bytes InitRoomMsg;  // with SuccessReconnected: the saved game of the running game

    bool operator==(const LoginRes&) const = default;
};

// The lobby the user is in. Absent lists are written as null.
struct LobbyMsg {
    server::LobbyId LobbyId = 0;  // the code shown in the lobby when not 0
    std::optional<std::vector<std::string>> Names;
    std::optional<std::vector<double>> Eloes;  // not used by this client
    int64_t Players = 0;                       // not used by this client

    bool operator==(const LobbyMsg&) const = default;
};

struct ServerToClient {
    ServerToClientType T = ServerToClientType::VersionT;
    std::string Version;
    server::GeneralRes GeneralRes;
    server::LoginRes LoginRes;
    User LeaveRoomRes;  // the account once the game room is left
    Bytes InitRoomMsg;  // the saved game of the game that starts
    Bytes GameMsg;      // the JSON of one corewrapper::WrapperMsg
    server::LobbyMsg LobbyMsg;

    bool operator==(const ServerToClient&) const = default;
};

// The wire form: every member in declaration order, unused ones empty, byte
// lists as base64 or null, enumerations and codes as numbers, < > & inside
// texts as \u escapes, ended by one line break.
std::string EncodeClientToServer(const ClientToServer& m);
std::string EncodeServerToClient(const ServerToClient& m);

// A message read from a peer, or why it was refused.
template <typename Msg>
struct Decoded {
    std::optional<Msg> msg;
    std::string error;  // empty exactly when msg holds the message; never quotes the text
};

// Reading is lenient: any JSON object is a message; missing and null
// members keep their empty values, unknown keys are ignored, and invalid
// UTF-8 inside a string (or an unpaired surrogate escape) reads as U+FFFD.
// Refused: a text that is not one JSON object, a member of the wrong JSON
// type, a number that does not fit its member, a byte list that is not
// base64.
//
// What a hostile peer can make the reader allocate: texts longer than
// kMaxMessageBytes are refused before parsing; the parsed tree holds at most
// kMaxMessageValues values (keys included) nested at most kMaxMessageDepth
// deep. Beside the caller's text the reader holds at most about three times
// its length (a repaired copy, the parser's current token and the tree's
// texts; later the tree and the decoded bytes) plus about 100 bytes per
// value: some 150 MB at the bounds. The bytes bound is set by the largest
// real message, a room's saved game (corewrapper::kMaxSerializedGameBytes)
// in base64.
inline constexpr std::size_t kMaxMessageBytes = 44u << 20;
inline constexpr std::size_t kMaxMessageValues = 100'000;
inline constexpr int kMaxMessageDepth = 64;

[[nodiscard]] Decoded<ClientToServer> DecodeClientToServer(std::string_view text);
[[nodiscard]] Decoded<ServerToClient> DecodeServerToClient(std::string_view text);

// The text forms for logs and traces: the fixed texts of the payload-free
// kinds and of VersionT, otherwise a multi-line dump of the one member the
// kind uses. A peer's text never starts a line of its own: texts in dumps
// are quoted and escaped as in JSON, the version tag has its control
// characters escaped. Passwords (Password, ChangePassword,
// EncryptedPassword) are always shown masked. No text form ends with a line
// break.
std::string String(const ClientToServer& m);
std::string String(const ServerToClient& m);

}  // namespace zarvok::server
