/*
 * Builds the server-facing form screens through one builder, loadGeneralFormScn. The builder lays
 * out a column of text fields, a message line and buttons, and registers the resulting
 * generalFormScn with the controller. Each account screen supplies a FormAnswer that turns the
 * server's reply into a message via setErrorTxt or into a scene change. Its button actions send a
 * request only while the controller is pending. Each tick, update makes each button active only
 * when its needed fields are filled, and fades the message line. The login and register screens
 * copy their first two fields into the controller, and the login screen refills them from there.
 */
#include "gui/forms.h"

#include <algorithm>
#include <charconv>

#include "gui/online.h"
#include "utils/errors.h"
#include "server/requests.h"
#include "vindlew/fonter.h"

namespace zarvok::gui {

using connection::ClientControllerMode;
using server::ServerToClientType;
using vindle::GeomBox;

namespace {

// Background colour handed to every column box built below.
const auto kWhite = std::optional<platform::Color>(platform::White);

// The boxes of a form: fields fw x fh, buttons half as wide and three
// quarters as high, the column starting a fifth down the window.
struct FormBoxes {
    int fw, fh, bw, bh, top;
};
FormBoxes formBoxes(int W, int H) {
    const auto [fw, fh] = vindle::NiceScaler(0.8, 0.1, 0.15)(W, H);
    // All sizes derive from the field size: with fh 80 the buttons are 60 high, and with H 1000
    // the column starts at y 200.
    return {fw, fh, fw / 2, 3 * fh / 4, static_cast<int>(0.2 * H)};
}

// A box of the column, its top edge at y(boxes) and its middle at W/2.
vindle::Bopt columnBox(std::function<GeomBox(int W, const FormBoxes&)> place, int border) {
    // The box is recomputed from the window size on each layout, so the column follows resizes.
    return vindle::NewBopt([place = std::move(place)](int W, int H) { return place(W, formBoxes(W, H)); }, vindle::MT,
                           border, kWhite, true);
}

// Remembers what the login and register screens' first two fields hold.
void remember(Controller& c, const generalFormScn& f) {
    // Needs at least two fields; the stored values are read back when the login screen is next
    // built.
    c.login = f.fields[0]->Text;
    c.password = f.fields[1]->Text;
}

}  // namespace

void generalFormScn::msgUpdate(Controller& c, server::ServerToClient m) {
    // Hands the reply to the screen's own handler, with a setter bound to this form's message
    // line.
    msgUpdateFoo(c, std::move(m), [this](const std::string& text, bool success) { setErrorTxt(text, success); });
}

void generalFormScn::update(Controller&) {
    textFields->Update();
    for (const auto& [button, needed] : dependencies) {
        // A button with no needed indices gets all_of over an empty list, which is true, so it
        // stays active.
        const bool filled = std::all_of(needed.begin(), needed.end(), [this](int i) {
            return !fields[static_cast<std::size_t>(i)]->Text.empty();
        });
        button->SetActived(filled);  // an inactive button lets go of its press
    }
    // The count drops by one per tick from kMessageTicks (300). Alpha is capped at 255, so the
    // line stays opaque until the count falls under 255 and reaches 0 after 300 ticks in all.
    if (errorFieldOpacity > 0) {
        errorFieldOpacity -= 1;
        errorField->Color.A = static_cast<uint8_t>(std::min(255.0, errorFieldOpacity));
        // Keeps the count from going below zero, so the test above ends the fade.
        if (errorFieldOpacity < 0) errorFieldOpacity = 0;
    }
}

void generalFormScn::setErrorTxt(const std::string& text, bool success) {
    errorField->Content = text;
    errorField->Color = success ? kSuccessColor : kFailureColor;
    // Restarts the fade at full count, so a new message shows at full strength whatever state the
    // previous one was in.
    errorFieldOpacity = kMessageTicks;
}

std::shared_ptr<generalFormScn> loadGeneralFormScn(Controller& c, FormAnswer answer, std::function<void()> back,
                                                   const std::vector<textFieldSettings>& fieldSettings,
                                                   const std::vector<buttonSettings>& buttonSettings,
                                                   int enterIndex) {
    // Checked before anything is built, since the hidden enter button is copied from
    // buttonSettings[enterIndex].
    if (enterIndex < 0 || enterIndex >= static_cast<int>(buttonSettings.size())) {
        throw ProgrammingError("the enter button is not one of the form's buttons");
    }
    auto scn = std::make_shared<generalFormScn>();
    scn->msgUpdateFoo = std::move(answer);
    auto root = vindle::NewRoot(platform::White);
    const int n = static_cast<int>(fieldSettings.size());
    // The actions capture this raw pointer rather than the shared pointer, so the widgets hold no
    // ownership of the form.
    generalFormScn* self = scn.get();

    auto buttonFonter = vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.5));
    // Wraps a button's callback so it runs on this form; an empty callback makes a click do
    // nothing.
    auto actionOf = [self](const std::function<void(generalFormScn&)>& foo) -> vindlew::Action {
        return [self, foo] {
            if (foo) foo(*self);
        };
    };
    // Enter runs the chosen button's action even while that button is
    // inactive: a copy that is never shown and always active.
    const auto& enter = buttonSettings[static_cast<std::size_t>(enterIndex)];
    auto enterButton = vindlew::NewTextButton(enter.text, buttonFonter, actionOf(enter.foo),
                                              vindle::NewBopt(nullptr, vindle::LT, 0, std::nullopt, false));
    // The group gets the hidden copy, so Enter in any field acts through it rather than through
    // the visible button.
    scn->textFields = vindlew::NewTextFieldGroup(c.vindleController, enterButton);

    auto fieldFonter = vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.5));
    for (int i = 0; i < n; ++i) {
        const auto& s = fieldSettings[static_cast<std::size_t>(i)];
        // Field i's top is i times 1.5 field heights below the column top: with fh 80, fields
        // start at top, top+120, top+240.
        auto field = scn->textFields->AddField(
            "", fieldFonter, s.defaultString, s.password,
            columnBox([i](int W, const FormBoxes& b) { return GeomBox{W / 2, b.top + i * (b.fh + b.fh / 2), b.fw, b.fh}; },
                      3));
        // Keeps the builder's order, so fields[i] is fieldSettings[i] for every action and
        // dependency that indexes it.
        scn->fields.push_back(field);
        root->AddLeaf(field);
    }
    // The message line starts where the last field ends and spans the whole window width. With n 2
    // and fh 80, the second field ends at top+200 and the line starts there.
    scn->errorField = vindlew::NewText(
        "", vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.3)), vindle::MM, 0, 0, platform::Black,
        columnBox([n](int W, const FormBoxes& b) { return GeomBox{W / 2, b.top + n * b.fh + (n - 1) * (b.fh / 2), W, b.fh}; },
                  0));
    root->AddLeaf(scn->errorField);
    for (std::size_t i = 0; i < buttonSettings.size(); ++i) {
        const auto& s = buttonSettings[i];
        const int k = static_cast<int>(i);
        auto button = vindlew::NewTextButton(
            s.text, buttonFonter, actionOf(s.foo), columnBox([n, k](int W, const FormBoxes& b) {
                // Buttons start one field height below the message line's top and repeat every 1.5
                // button heights: with n 2, fh 80 and bh 60 they start at top+280, top+370,
                // top+460.
                return GeomBox{W / 2, b.top + (n + 1) * b.fh + (n - 1) * (b.fh / 2) + k * (b.bh + b.bh / 2), b.bw, b.bh};
            }, 3));
        // Kept in button order so update can recheck each one every tick.
        scn->dependencies.emplace_back(button, s.dependency);
        root->AddLeaf(button);
    }
    Controller* ctl = &c;
    // The back action is skipped whenever pending() is false, and also when no back callback was
    // given.
    root->AddLeaf(c.makeBackButton([ctl, back = std::move(back)] {
        if (ctl->pending() && back) back();
    }));
    c.loadNextScene(scn, scn, root);
    return scn;
}

// --- The account screens ---

void loadLoginScn2(Controller& c) {
    Controller* ctl = &c;
    auto answer = [](Controller& c, server::ServerToClient m, const MsgSetter& say) {
        // Any reply other than a login result is a protocol violation, and so is an unknown result
        // type that falls out of the switch.
        if (m.T != ServerToClientType::LoginResT) return c.protocolViolation(m);
        switch (m.LoginRes.T) {
            case server::LoginResType::Err:
                say(m.LoginRes.Error, false);
                return;
            case server::LoginResType::Success:
                // The account in the reply replaces c.user before the next scene is loaded.
                c.user = std::move(m.LoginRes.You);
                loadOnlineHomeScn(c);
                return;
            case server::LoginResType::SuccessReconnected:
                c.user = std::move(m.LoginRes.You);
                // A reconnection resumes the running game from the state in the reply; a missing
                // state becomes an empty string.
                loadOnGameScn(c, m.LoginRes.InitRoomMsg.value_or(""));
                return;
        }
        c.protocolViolation(m);
    };
    auto form = loadGeneralFormScn(
        c, answer,
        [ctl] {
            // Leaving the login screen drops the connection before returning to the first screen.
            ctl->closeConnection();
            ctl->loadInitScn();
        },
        {{"username", false}, {"password", true}},
        {{"Login",
          [ctl](generalFormScn& f) {
              // Stored even when nothing is sent, so the typed values survive a visit to another
              // screen.
              remember(*ctl, f);
              // Login needs only the username filled to be active, so an empty password can be
              // sent.
              if (ctl->pending()) ctl->client.Send(server::NewLoginReq(f.fields[0]->Text, f.fields[1]->Text));
          },
          {0}},
         {"Register",
          [ctl](generalFormScn&) {
              if (ctl->pending()) loadRegisterScn(*ctl);
          },
          {}},
         {"Forget Password",
          [ctl](generalFormScn&) {
              if (ctl->pending()) loadForgetPasswordScn(*ctl);
          },
          {}}},
        0);
    // Filled after the form is built, from whatever remember last stored in the controller.
    form->fields[0]->Text = c.login;
    form->fields[1]->Text = c.password;
}

namespace {

// The answer of the forgotten-password and change screens: the fixed text
// when the server did it, its own text when it refused.
FormAnswer fixedSuccess(std::string text) {
    // The success text moves into the handler, so each screen keeps its own copy.
    return [text = std::move(text)](Controller& c, server::ServerToClient m, const MsgSetter& say) {
        if (m.T != ServerToClientType::GeneralResT) return c.protocolViolation(m);
        if (m.GeneralRes.Ok) {
            say(text, true);
        } else {
            say(m.GeneralRes.Err, false);
        }
    };
}

}  // namespace

void loadRegisterScn(Controller& c) {
    Controller* ctl = &c;
    auto answer = [](Controller& c, server::ServerToClient m, const MsgSetter& say) {
        if (m.T != ServerToClientType::GeneralResT) return c.protocolViolation(m);
        if (m.GeneralRes.Ok) {
            say("Registration was sucessful", true);
        } else {
            say(m.GeneralRes.Err, false);
        }
    };
    // Back returns to the login screen and keeps the connection open.
    loadGeneralFormScn(c, answer, [ctl] { loadLoginScn2(*ctl); },
                       {{"username", false}, {"password", true}, {"email", false}},
                       {{"Register",
                         [ctl](generalFormScn& f) {
                             // Stored here so the login screen, reached through back, shows the
                             // new account's name and password.
                             remember(*ctl, f);
                             if (ctl->pending()) {
                                 ctl->client.Send(server::NewRegisterReq(f.fields[0]->Text, f.fields[1]->Text,
                                                                         f.fields[2]->Text));
                             }
                         },
                         {0}}},
                       0);
}

void loadForgetPasswordScn(Controller& c) {
    Controller* ctl = &c;
    // Send needs both name and email filled; a success shows the same fixed text whatever address
    // was given.
    loadGeneralFormScn(c, fixedSuccess("New password was send to the email\n(if the email was in the database)"),
                       [ctl] { loadLoginScn2(*ctl); }, {{"name", false}, {"email", false}},
                       {{"Send",
                         [ctl](generalFormScn& f) {
                             if (ctl->pending()) {
                                 ctl->client.Send(server::NewForgotPassword(f.fields[0]->Text, f.fields[1]->Text));
                             }
                         },
                         {0, 1}}},
                       0);
}

void loadChangeEmailScn(Controller& c) {
    Controller* ctl = &c;
    // The address asked for: the account shown on the user screen takes it
    // once the server has made the change.
    auto asked = std::make_shared<std::string>();
    // The shared string links the Send action, which writes it, to the answer, which reads it.
    FormAnswer shown = fixedSuccess("Email is changed");
    auto answer = [asked, shown](Controller& c, server::ServerToClient m, const MsgSetter& say) {
        // Taken before m is moved into shown, since the message is consumed there.
        const bool changed = m.T == ServerToClientType::GeneralResT && m.GeneralRes.Ok;
        shown(c, std::move(m), say);
        // Only an actual change clears the validated flag; asking for the current address leaves
        // it as it was.
        if (changed && c.user.Email != *asked) {
            c.user.Email = *asked;
            c.user.WasEmailValidated = false;
        }
    };
    loadGeneralFormScn(c, answer, [ctl] { loadUserScn(*ctl); }, {{"new email", false}},
                       {{"Send",
                         [ctl, asked](generalFormScn& f) {
                             // Checked before asked is written, so a send that does not happen
                             // leaves the address the answer will apply unchanged.
                             if (!ctl->pending()) return;
                             *asked = f.fields[0]->Text;
                             // The button lists no needed fields, so an empty address can be sent
                             // too.
                             ctl->client.Send(server::NewChangeEmail(*asked));
                         },
                         {}}},
                       0);
}

void loadChangePasswordScn(Controller& c) {
    Controller* ctl = &c;
    loadGeneralFormScn(c, fixedSuccess("Password is changed"), [ctl] { loadUserScn(*ctl); },
                       {{"new password", true}},
                       {{"Send",
                         [ctl](generalFormScn& f) {
                             // Also active with an empty field, since the button lists no needed
                             // fields.
                             if (ctl->pending()) ctl->client.Send(server::NewChangePassword(f.fields[0]->Text));
                         },
                         {}}},
                       0);
}

void loadUserScn(Controller& c) {
    auto root = vindle::NewRoot(platform::White);
    Controller* ctl = &c;
    root->AddLeaf(c.makeBackButton([ctl] { loadOnlineHomeScn(*ctl); }));
    auto account = vindlew::NewDynamicText(c.guiFont, 0.0225, 1.0,
                                           vindle::NewBopt(
                                               [](int W, int H) {
                                                   return GeomBox{W / 2, static_cast<int>(0.2 * H),
                                                                  static_cast<int>(0.8 * W), 0};
                                               },
                                               vindle::MT, 2, kWhite, true));
    // The text is taken once; a later change to c.user, such as a new email, shows only when this
    // screen is built again.
    account->Text = userToString(c.user);
    root->AddLeaf(account);
    auto fonter = vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.45));
    // Bottom edges `up` button heights (truncated) above the lowest fifth.
    auto box = [](double up) {
        return vindle::NewBopt(
            [up](int W, int H) {
                const auto [bw, bh] = vindle::NiceScaler(0.7, 0.1, 0.2)(W, H);
                // With H 1000 and bh 100, Change Password's bottom edge is at 800 and Change
                // Email's at 650, leaving half a button height between them.
                return GeomBox{W / 2, H - static_cast<int>(0.2 * H) - static_cast<int>(up * bh), bw, bh};
            },
            vindle::MB, 3, kWhite, true);
    };
    root->AddLeaf(vindlew::NewTextButton("Change Email", fonter, [ctl] { loadChangeEmailScn(*ctl); }, box(1.5)));
    root->AddLeaf(vindlew::NewTextButton("Change Password", fonter, [ctl] { loadChangePasswordScn(*ctl); }, box(0)));
    // Neither receiver nor updater: this screen ignores server messages and does no per-tick work.
    c.loadNextScene(nullptr, nullptr, root);
}

std::string userToString(const server::User& u) {
    std::string eloes = "map[";
    // A missing rating map still gives map[].
    if (u.Eloes) {
        bool first = true;
        for (const auto& [key, value] : *u.Eloes) {  // std::map: ascending keys
            // Entries are space-separated: keys a and b with 1200 and 1500 give map[a:1200
            // b:1500].
            if (!first) eloes += ' ';
            first = false;
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, value);  // shortest form that reads back
            eloes += key + ":" + std::string(buf, r.ptr);
        }
    }
    eloes += "]";
    return "Name: " + u.Name + "\nEmail: " + u.Email + "\nEmailWasVadidated: " +
           (u.WasEmailValidated ? "true" : "false") + "\nEloes: " + eloes + "\n";
}

}  // namespace zarvok::gui
