#pragma once

#include <optional>
#include <string>

#include "corewrapper/wrapper.h"
#include "server/messages.h"

// The requests the screens send, each with its kind and its one member set.
namespace zarvok::server {

ClientToServer NewRegisterReq(std::string name, std::string password, std::string mail);
ClientToServer NewLoginReq(std::string name, std::string password);
ClientToServer NewForgotPassword(std::string name, std::string mail);
ClientToServer NewChangeEmail(std::string mail);
ClientToServer NewChangePassword(std::string password);
// The settings of the game to create, as their JSON.
ClientToServer NewCreatePrivateLobbyReq(const corewrapper::WrapperArgs& args);
ClientToServer NewJoinPrivateLobbyReq(LobbyId code);
ClientToServer NewLeaveLobbyReq();
ClientToServer NewLeaveRoomReq();
// What the user's copy of the game returned for an order or a feeling (the
// JSON of one PlayerMsg): absent when the copy refused it, and the message
// is sent all the same, with null.
ClientToServer NewGameActionMsg(std::optional<std::string> playerMsg);

}  // namespace zarvok::server
