#pragma once

// The form screens that talk to the server: a column of text fields, one
// message line and a few buttons, each active once the fields it needs are
// filled. One builder makes them all; the account screens (login, register,
// forgotten password, change of email or password) and the user screen,
// which shows the account, are built here.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/controller.h"
#include "server/messages.h"
#include "vindlew/button.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"

namespace zarvok::gui {

struct generalFormScn;

// One field of a form: the grey text shown while it is empty, and whether
// its content is masked.
struct textFieldSettings {
    std::string defaultString;
    bool password = false;
};

// One button of a form: its label, its action and the fields (by index)
// that must all be filled for it to be active (none: always active).
struct buttonSettings {
    std::string text;
    std::function<void(generalFormScn&)> foo;
    std::vector<int> dependency;
};

// Shows a text on the form's message line: green as a success, red otherwise.
using MsgSetter = std::function<void(const std::string& text, bool success)>;
// A form's handler of the server's answer.
using FormAnswer = std::function<void(Controller&, server::ServerToClient, const MsgSetter&)>;

inline constexpr platform::Color kSuccessColor{0, 204, 0, 255};
inline constexpr platform::Color kFailureColor{204, 0, 0, 255};
// Ticks a message stays: fully visible for the first 45, then fading.
inline constexpr double kMessageTicks = 300;

struct generalFormScn : MsgUpdaterInterface, UpdaterInterface {
    FormAnswer msgUpdateFoo;
    // Each button with the fields it needs, in the order of the buttons.
    std::vector<std::pair<std::shared_ptr<vindlew::Button>, std::vector<int>>> dependencies;
    std::shared_ptr<vindlew::TextFieldGroup> textFields;
    std::shared_ptr<vindlew::Text> errorField;
    double errorFieldOpacity = 0;
    std::vector<std::shared_ptr<vindlew::TextField>> fields;

    void msgUpdate(Controller& c, server::ServerToClient m) override;
    void update(Controller& c) override;
    void setErrorTxt(const std::string& text, bool success);
};

// Builds a form, makes it the receiver and the updater and shows it. Enter
// in a field runs the action of the button at enterIndex, also while that
// button is inactive. The back button runs `back` only while the
// connection waits for nothing (mode Pending).
std::shared_ptr<generalFormScn> loadGeneralFormScn(Controller& c, FormAnswer answer, std::function<void()> back,
                                                   const std::vector<textFieldSettings>& fields,
                                                   const std::vector<buttonSettings>& buttons, int enterIndex);

// The login screen, its fields filled with the last typed name and password.
void loadLoginScn2(Controller& c);
void loadRegisterScn(Controller& c);
void loadForgetPasswordScn(Controller& c);
void loadChangeEmailScn(Controller& c);
void loadChangePasswordScn(Controller& c);
// The account and the ways to change it.
void loadUserScn(Controller& c);

// The account as four lines: name, email, whether it was validated, and the
// ratings as map[key:value ...] in ascending order of the keys.
std::string userToString(const server::User& u);

}  // namespace zarvok::gui
