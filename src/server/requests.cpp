/*
 * Builds each outgoing ClientToServer request. ofType gives a default message with only its kind
 * set, and each constructor fills the one member that kind uses, moving the caller's strings in.
 * The two leave requests carry no payload, so they return the bare ofType result.
 */
#include "server/requests.h"

#include <utility>

namespace zarvok::server {

namespace {

ClientToServer ofType(ClientToServerType t) {
    ClientToServer m;
    m.T = t;
    return m;
}

}  // namespace

ClientToServer NewRegisterReq(std::string name, std::string password, std::string mail) {
    ClientToServer m = ofType(ClientToServerType::RegisterReqT);
    m.RegisterReq = {std::move(name), std::move(password), std::move(mail)};
    return m;
}

ClientToServer NewLoginReq(std::string name, std::string password) {
    ClientToServer m = ofType(ClientToServerType::LoginReqT);
    m.LoginReq = {std::move(name), std::move(password)};
    return m;
}

ClientToServer NewForgotPassword(std::string name, std::string mail) {
    ClientToServer m = ofType(ClientToServerType::ForgotPasswordT);
    m.ForgotPassword = {std::move(name), std::move(mail)};
    return m;
}

ClientToServer NewChangeEmail(std::string mail) {
    ClientToServer m = ofType(ClientToServerType::ChangeEmailT);
    m.ChangeEmail = std::move(mail);
    return m;
}

ClientToServer NewChangePassword(std::string password) {
    ClientToServer m = ofType(ClientToServerType::ChangePasswordT);
    m.ChangePassword = std::move(password);
    return m;
}

ClientToServer NewCreatePrivateLobbyReq(const corewrapper::WrapperArgs& args) {
    ClientToServer m = ofType(ClientToServerType::CreatePrivateLobbyReqT);
    // Holds the raw JSON text from EncodeWrapperArgs; the byte list is base64-encoded only when
    // the message is written to the wire.
    m.CreatePrivateLobbyReq = corewrapper::EncodeWrapperArgs(args);
    return m;
}

ClientToServer NewJoinPrivateLobbyReq(LobbyId code) {
    ClientToServer m = ofType(ClientToServerType::JoinPrivateLobbyReqT);
    m.JoinPrivateLobbyReq = code;
    return m;
}

ClientToServer NewLeaveLobbyReq() { return ofType(ClientToServerType::LeaveLobbyReqT); }

ClientToServer NewLeaveRoomReq() { return ofType(ClientToServerType::LeaveRoomReqT); }

// An absent playerMsg stays absent and is sent as null, not left out.
ClientToServer NewGameActionMsg(std::optional<std::string> playerMsg) {
    ClientToServer m = ofType(ClientToServerType::GameActionMsgT);
    m.GameActionMsg = std::move(playerMsg);
    return m;
}

}  // namespace zarvok::server
