// Online play driven through the real controller against scripted game
// servers on loopback: the account forms, the online home, new games and
// their clocks, lobbies, online games, leaving them, and what happens when
// the connection is lost or the server says what it should not.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "app_fixture.h"
#include "corewrapper/messages.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "gui/forms.h"
#include "gui/online.h"
#include "scripted_server.h"
#include "server/messages.h"
#include "server/requests.h"
#include "utils/errors.h"
#include "utils/random.h"

namespace zarvok::gui {
namespace {

using connection::ClientControllerMode;
using connection::testing::Peer;
using connection::testing::ScriptedServer;
using corewrapper::TimeMode;
using server::ClientToServer;
using server::ClientToServerType;
using server::LoginResType;
using server::ServerToClient;
using server::ServerToClientType;
using testing::App;

// --- What the scripted servers say ---

ServerToClient ofType(ServerToClientType t) {
    // Builds a message with only its type set; each helper below starts from it and fills in the
    // one field that type uses.
    ServerToClient m;
    m.T = t;
    return m;
}
// With the default empty error this is a plain success answer. A refusal shows its error text in
// the form's message field.
ServerToClient generalRes(bool ok, const std::string& err = "") {
    ServerToClient m = ofType(ServerToClientType::GeneralResT);
    m.GeneralRes = {ok, err};
    return m;
}
server::User account(const std::string& name, double elo = 1000) {
    server::User u;
    u.Name = name;
    u.Email = name + "@example.org";
    u.Eloes = std::map<std::string, double>{{"elo0", elo}};
    return u;
}
// The room argument carries a saved game. Paired with SuccessReconnected, it sends a user who logs
// in straight back into a running game.
ServerToClient loginRes(LoginResType t, const std::string& error = "", server::User you = {},
                        server::Bytes room = std::nullopt) {
    ServerToClient m = ofType(ServerToClientType::LoginResT);
    m.LoginRes.T = t;
    m.LoginRes.Error = error;
    m.LoginRes.You = std::move(you);
    m.LoginRes.InitRoomMsg = std::move(room);
    return m;
}
// Players is always 2, however many names are given, and each name gets the rating 1000. The
// ratings are sized from names before the names are moved into the message; swapping the two lines
// would size them from an emptied vector.
ServerToClient lobbyMsg(server::LobbyId code, std::vector<std::string> names) {
    ServerToClient m = ofType(ServerToClientType::LobbyMsgT);
    m.LobbyMsg.LobbyId = code;
    m.LobbyMsg.Players = 2;
    m.LobbyMsg.Eloes = std::vector<double>(names.size(), 1000);
    m.LobbyMsg.Names = std::move(names);
    return m;
}
// The saved game is whatever serialized text the test passes: a Wrapper's Serialize() output or
// deliberately broken JSON.
ServerToClient roomMsg(std::string savedGame) {
    ServerToClient m = ofType(ServerToClientType::InitRoomMsgT);
    m.InitRoomMsg = std::move(savedGame);
    return m;
}
// One encoded history entry of a running game, as the client receives it after each action.
ServerToClient gameMsg(std::string entry) {
    ServerToClient m = ofType(ServerToClientType::GameMsgT);
    m.GameMsg = std::move(entry);
    return m;
}

// What a scripted server received, in order, over all its connections.
class Inbox {
public:
    // Called from the scripted server's threads while the test thread reads, so every member takes
    // the same mutex.
    void Push(ClientToServer m) {
        std::lock_guard lock(mu_);
        got_.push_back(std::move(m));
    }
    // Counted once per run of a script, before anything is read. Tests can therefore tell that the
    // client has reconnected even when it has not yet sent a message.
    void Connected() {
        std::lock_guard lock(mu_);
        ++connections_;
    }
    // Returns a copy, so callers can index the result after the lock is released while the server
    // keeps appending.
    std::vector<ClientToServer> All() const {
        std::lock_guard lock(mu_);
        return got_;
    }
    std::size_t Size() const {
        std::lock_guard lock(mu_);
        return got_.size();
    }
    int Connections() const {
        std::lock_guard lock(mu_);
        return connections_;
    }
    // Built from a snapshot taken by All(), so the types list is consistent even if messages keep
    // arriving.
    std::vector<ClientToServerType> Types() const {
        std::vector<ClientToServerType> t;
        for (const auto& m : All()) t.push_back(m.T);
        return t;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mu_;
    std::vector<ClientToServer> got_;
    int connections_ = 0;
};

// A server's answer to one message: what it sends back, or nothing to close
// the connection.
using Answers = std::optional<std::vector<ServerToClient>>;
using Answer = std::function<Answers(const ClientToServer&)>;

// A server that sends its version, then answers every message.
ScriptedServer::Script Serving(std::shared_ptr<Inbox> inbox, Answer answer) {
    // The lambda holds the inbox by shared_ptr, so it stays valid while a script thread is still
    // running. Each decoded message is recorded before it is answered, so the inbox order is the
    // order of arrival. The loop ends and the connection closes when the peer stops, when the text
    // does not decode, or when the answer is nullopt.
    return [inbox, answer](Peer& peer) {
        inbox->Connected();
        peer.SendVersion();
        while (auto text = peer.Read()) {
            auto decoded = server::DecodeClientToServer(*text);
            if (!decoded.msg) return;
            inbox->Push(*decoded.msg);
            const Answers out = answer(*decoded.msg);
            if (!out) return;
            for (const auto& m : *out) peer.Send(m);
        }
    };
}

// Logs in anyone, as an account of that name.
Answers LoginAnyone(const ClientToServer& m) {
    // Any message other than a login is answered with nullopt, which closes the connection. Tests
    // that fall back to this treat every unexpected request as a reason to drop the client.
    if (m.T == ClientToServerType::LoginReqT) return Answers{{loginRes(LoginResType::Success, "", account(m.LoginReq.Name))}};
    return std::nullopt;
}

class Online : public App {
protected:
    // The client is replaced by one that writes its trace into `trace`; the tests search that
    // trace for passwords. Clicking "Online" opens the online screens, starting with the login
    // form. The test with several scripts expects each new connection to be served by the next
    // script in the list.
    void serve(std::vector<ScriptedServer::Script> scripts) {
        server = std::make_unique<ScriptedServer>(std::move(scripts));
        ControllerArgs a;
        a.ServerAdress = server->Address();
        a.TestingEnv = true;
        start(a);
        c->client = connection::ClientController(server->Address(), true, {}, &trace);
        click("Online");
    }
    void TearDown() override {
        // The client goes first, so that the scripts see it leave.
        loop.reset();
        c.reset();
        server.reset();
    }
    // Ticks until ok() holds (a few seconds at most).
    bool waitFor(const std::function<bool()>& ok) {
        // The loop runs at most 4000 frames with a 1 ms sleep between them. It returns ok()
        // itself, so a timeout reaches the caller as false for its ASSERT.
        for (int i = 0; i < 4000 && !ok(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ok();
    }
    // The shown form; fails the test when another screen is shown.
    generalFormScn& form() {
        // This throws instead of asserting because it must return a reference; gtest reports an
        // uncaught exception as a test failure.
        auto f = std::dynamic_pointer_cast<generalFormScn>(c->updater);
        if (!f) throw std::runtime_error("no form is shown");
        return *f;
    }
    bool onLogin() {
        auto f = std::dynamic_pointer_cast<generalFormScn>(c->updater);
        // The login form is recognized by its two fields, the first with the default text
        // "username".
        return f && f->fields.size() == 2 && f->fields[0]->defaultText == "username";
    }
    // The online home is recognized by its "Join Private" button.
    bool onHome() { return button("Join Private") != nullptr; }
    void fill(std::vector<std::string> texts) {
        // The field texts are set directly, not typed, and then one frame runs so the form can
        // react, for example by activating Send. The texts go to the fields in order, starting at
        // the first field.
        for (std::size_t i = 0; i < texts.size(); ++i) form().fields[i]->Text = texts[i];
        frame();
    }
    // The message and its colour are read from the form's error field. The colour's alpha fades
    // over time, as the tick test below shows.
    std::string message() { return form().errorField->Content; }
    platform::Color messageColor() { return form().errorField->Color; }
    // The image button in the corner.
    void clickBack() {
        // Takes the first image button among the leaves; the online screens use it as their back
        // button.
        for (const auto* l : leaves()) {
            auto* b = dynamic_cast<vindlew::Button*>(l->leaf.get());
            if (b && b->Kind() == vindlew::ButtonKind::Image) return clickAt(centre(l));
        }
        FAIL() << "no back button";
    }
    void login(const std::string& name = "ann", const std::string& password = "pw") {
        // Waits for the login form first, because after a dropped connection it comes back only
        // some frames later.
        ASSERT_TRUE(waitFor([&] { return onLogin(); }));
        fill({name, password});
        click("Login");
        ASSERT_TRUE(waitFor([&] { return onHome(); }));
    }

    // Shared with the server scripts, which push into it from their own threads.
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::ostringstream trace;
    std::unique_ptr<ScriptedServer> server;
};

// --- Account forms ---

TEST_F(Online, TheLoginFormSendsOneRequestAtATimeAndRemembersWhatWasTyped) {
    // The server holds each login answer until the test lets it go.
    // (A gate left shut by a failed check opens when its promise goes.)
    std::promise<void> gates[2];
    // Shared futures can be copied into the answer lambda, which gtest's server may copy again.
    // Each copy waits on the same two gates.
    const std::array<std::shared_future<void>, 2> opened{gates[0].get_future().share(), gates[1].get_future().share()};
    // An atomic counter behind a shared_ptr, so every copy of the lambda counts the same login
    // requests on the server's thread.
    auto count = std::make_shared<std::atomic<int>>(0);
    serve({Serving(inbox, [opened, count](const ClientToServer& m) -> Answers {
        if (m.T != ClientToServerType::LoginReqT) return std::nullopt;
        // The counter is read and incremented before the wait, so the n-th login request waits on
        // gate n: the refused one on gate 0 and the accepted one on gate 1.
        opened[(*count)++].wait();
        // The first request is sent with an empty name, so it gets the refusal. The later request
        // named "ann" gets the success.
        if (m.LoginReq.Name.empty()) return Answers{{loginRes(LoginResType::Err, "Wrong name or password")}};
        return Answers{{loginRes(LoginResType::Success, "", account("ann", 987.5))}};
    })});
    ASSERT_TRUE(onLogin());
    EXPECT_FALSE(buttonWidget("Login").Activated());
    click("Login");
    frame(5);
    EXPECT_EQ(inbox->Size(), 0u) << "an inactive Login ignores clicks";

    // Enter in the password field sends a login with the empty name.
    clickAt(centre(leafOf(form().fields[1])));
    display.Type("pw1");
    frame();
    display.PressKey(platform::Key::Enter);
    ASSERT_TRUE(waitFor([&] { return inbox->Size() == 1; }));
    EXPECT_EQ(inbox->All()[0].LoginReq, (server::LoginReq{"", "pw1"}));
    // Waiting is the client mode while a request is outstanding. Back is ignored in that mode.
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Waiting);
    clickBack();  // nothing while the answer is outstanding
    EXPECT_TRUE(onLogin());
    gates[0].set_value();
    ASSERT_TRUE(waitFor([&] { return message() == "Wrong name or password"; }));
    EXPECT_EQ(messageColor(), kFailureColor);
    EXPECT_EQ(form().fields[1]->Text, "pw1") << "a refusal keeps the fields";

    // Two clicks before the answer: one request, the second click's texts remembered.
    fill({"ann", "pw2"});
    click("Login");
    fill({"ann", "pw3"});
    click("Login");
    // The first request reaches the server; a second one would follow it.
    ASSERT_TRUE(waitFor([&] { return inbox->Size() >= 2; }));
    // The sleep and the 20 frames give a second request time to reach the server. The inbox must
    // still hold only the refused login and the first "ann" login.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frame(20);
    EXPECT_EQ(inbox->Size(), 2u);
    EXPECT_EQ(inbox->All()[1].LoginReq, (server::LoginReq{"ann", "pw2"}));
    // The password the controller keeps is the one from the last click, "pw3", even though "pw2"
    // is the one that was sent.
    EXPECT_EQ(c->password, "pw3");
    gates[1].set_value();
    ASSERT_TRUE(waitFor([&] { return onHome(); }));
    EXPECT_EQ(c->user, account("ann", 987.5));
    // After a successful login the client settles in Pending, ready for the next request from the
    // home screen.
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Pending);
    // None of the three passwords may appear in the client's trace.
    for (const char* secret : {"pw1", "pw2", "pw3"}) EXPECT_EQ(trace.str().find(secret), std::string::npos) << secret;

    // The user screen shows the account; its back leads home.
    click("User");
    // Set when at least one dynamic text is found, so the test also fails if the user screen shows
    // no text at all.
    bool shown = false;
    for (const auto* l : leaves()) {
        if (auto* t = dynamic_cast<vindlew::DynamicText*>(l->leaf.get())) {
            EXPECT_EQ(t->Text, "Name: ann\nEmail: ann@example.org\nEmailWasVadidated: false\nEloes: map[elo0:987.5]\n");
            shown = true;
        }
    }
    EXPECT_TRUE(shown);
    clickBack();
    EXPECT_TRUE(onHome());
}

TEST_F(Online, TheAccountFormsSendWhatIsTypedAndShowTheAnswers) {
    // Registration is refused only for the name "taken", and an email change only for the empty
    // address. Every other request falls back to LoginAnyone.
    serve({Serving(inbox, [](const ClientToServer& m) -> Answers {
        switch (m.T) {
            case ClientToServerType::RegisterReqT:
                return Answers{{m.RegisterReq.Name == "taken" ? generalRes(false, "Name is taken") : generalRes(true)}};
            case ClientToServerType::ForgotPasswordT:
            case ClientToServerType::ChangePasswordT:
                return Answers{{generalRes(true)}};
            case ClientToServerType::ChangeEmailT:
                if (m.ChangeEmail.empty()) return Answers{{generalRes(false, "Invalid email")}};
                return Answers{{generalRes(true)}};
            default:
                return LoginAnyone(m);
        }
    })});
    ASSERT_TRUE(onLogin());
    click("Register");
    fill({"taken", "secret", "ann@example.org"});
    click("Register");
    ASSERT_TRUE(waitFor([&] { return !message().empty(); }));
    EXPECT_EQ(message(), "Name is taken");
    EXPECT_EQ(messageColor(), kFailureColor);
    // The trailing space is not trimmed: the request and the refilled login form both keep "ann ".
    fill({"ann ", "secret", "ann@example.org"});  // sent as typed
    click("Register");
    ASSERT_TRUE(waitFor([&] { return message() == "Registration was sucessful"; }));
    EXPECT_EQ(messageColor(), kSuccessColor);
    clickBack();
    // Back from a successful registration leads to the login form, filled in with the registered
    // name and password.
    ASSERT_TRUE(onLogin());
    EXPECT_EQ(form().fields[0]->Text, "ann ");
    EXPECT_EQ(form().fields[1]->Text, "secret");

    click("Forget Password");
    fill({"ann"});
    // Send stays inactive until both the name and the email are filled in.
    EXPECT_FALSE(buttonWidget("Send").Activated());
    fill({"ann", "ann@example.org"});
    EXPECT_TRUE(buttonWidget("Send").Activated());
    click("Send");
    ASSERT_TRUE(waitFor([&] { return !message().empty(); }));
    EXPECT_EQ(message(), "New password was send to the email\n(if the email was in the database)");
    clickBack();
    login();

    click("User");
    click("Change Email");
    // Change Email sends even an empty field. The server's refusal is then shown, and the stored
    // email stays unchanged.
    EXPECT_TRUE(buttonWidget("Send").Activated()) << "needs no field";
    click("Send");
    ASSERT_TRUE(waitFor([&] { return !message().empty(); }));
    // A refusal is not reported as a change.
    EXPECT_EQ(message(), "Invalid email");
    EXPECT_EQ(messageColor(), kFailureColor);
    EXPECT_EQ(c->user.Email, "ann@example.org");
    fill({"new@example.org"});
    click("Send");
    ASSERT_TRUE(waitFor([&] { return message() == "Email is changed"; }));
    // The user screen shows the new address.
    EXPECT_EQ(c->user.Email, "new@example.org");
    clickBack();
    click("Change Password");
    EXPECT_TRUE(form().fields[0]->password);
    fill({"new secret"});
    click("Send");
    ASSERT_TRUE(waitFor([&] { return !message().empty(); }));
    EXPECT_EQ(message(), "Password is changed");
    EXPECT_EQ(messageColor(), kSuccessColor);

    const auto got = inbox->All();
    // The inbox holds, by index: 0 the refused registration, 1 the accepted one, 2 the forgotten
    // password, 3 the login, 4 and 5 the two email changes, and 6 the password change.
    ASSERT_EQ(got.size(), 7u);  // two registrations, the forgotten password, a login, the three changes
    EXPECT_EQ(got[1].RegisterReq, (server::RegisterReq{"ann ", "secret", "ann@example.org"}));
    EXPECT_EQ(got[2].ForgotPassword, (server::ForgotPassword{"ann", "ann@example.org"}));
    EXPECT_EQ(got[3].T, ClientToServerType::LoginReqT);
    EXPECT_EQ(got[4].T, ClientToServerType::ChangeEmailT);
    EXPECT_EQ(got[4].ChangeEmail, "");
    EXPECT_EQ(got[5].ChangeEmail, "new@example.org");
    EXPECT_EQ(got[6].T, ClientToServerType::ChangePasswordT);
    EXPECT_EQ(got[6].ChangePassword, "new secret");
    // "secret" covers both the registration password and "new secret".
    EXPECT_EQ(trace.str().find("secret"), std::string::npos);
}

TEST_F(App, AFormMessageStaysFor45TicksAndFadesOutBy300) {
    start();
    // A form with one field ("code") and one Send button. The message is set once, then update is
    // called directly, tick by tick, without a frame loop.
    auto f = loadGeneralFormScn(*c, nullptr, nullptr, {{"code", false}}, {{"Send", nullptr, {0}}}, 0);
    f->setErrorTxt("Wrong code", false);
    // Tick k is the k-th update after the message was set, that tick included.
    const std::map<int, uint8_t> alphaAt{{1, 255}, {45, 255}, {46, 254}, {100, 200}, {299, 1}, {300, 0}, {400, 0}};
    for (int k = 1; k <= 400; ++k) {
        f->update(*c);
        if (alphaAt.contains(k)) {
            EXPECT_EQ(f->errorField->Color.A, alphaAt.at(k)) << "tick " << k;
        }
    }
    EXPECT_EQ(f->errorFieldOpacity, 0);
    // Only the alpha fades; the red channel is still that of the failure colour.
    EXPECT_EQ(f->errorField->Color.R, kFailureColor.R);
    // Building a form with no fields, a button with an empty list and a last argument of 1 is
    // rejected with a ProgrammingError.
    EXPECT_THROW(loadGeneralFormScn(*c, nullptr, nullptr, {}, {{"Send", nullptr, {}}}, 1), ProgrammingError);
}

TEST(UserText, RatingsAreListedByKeyInTheirShortestForm) {
    server::User u = account("ann");
    u.Eloes = std::map<std::string, double>{{"elo1", 987.5}, {"elo0", 1000}, {"elo2", 0.1}};
    u.WasEmailValidated = true;
    // The ratings are listed sorted by key. Numbers use their shortest text, so 1000 prints as
    // "1000" and 0.1 as "0.1".
    EXPECT_EQ(userToString(u),
              "Name: ann\nEmail: ann@example.org\nEmailWasVadidated: true\nEloes: map[elo0:1000 elo1:987.5 elo2:0.1]\n");
    u.Eloes.reset();
    // A user with no ratings still gets the Eloes line, with an empty map.
    EXPECT_EQ(userToString(u).substr(userToString(u).find("Eloes")), "Eloes: map[]\n");
}

// --- Online home, new games, lobbies ---

TEST(Clock, TheTimerAndTimeRowsGiveTheClock) {
    // Each case gives the Timer choice, the three time rows' texts and the clock expected from
    // them. Only the row belonging to that timer is read.
    struct Case {
        std::string timer, t0, t1, t2;
        mti want;
    } cases[] = {
        {"Normal", "5", "5+3", "0:15", {TimeMode::Normal, 300, 0}},
        {"Normal", "60", "5+3", "0:15", {TimeMode::Normal, 3600, 0}},
        {"Increment", "5", "10+5", "0:15", {TimeMode::Normal, 600, 5}},
        {"Increment", "5", "60+30", "0:15", {TimeMode::Normal, 3600, 30}},
        {"Per-Round", "5", "5+3", "0:30", {TimeMode::PerRound, 30, 0}},
        {"Per-Round", "5", "5+3", "10", {TimeMode::PerRound, 600, 0}},
        {"Inf", "5", "5+3", "0:15", {TimeMode::Inf, 0, 0}},
    };
    for (const Case& k : cases) EXPECT_EQ(parseTime(k.timer, k.t0, k.t1, k.t2), k.want) << k.timer;
    // An unknown timer name, or a label missing from its row's table such as "7", is rejected with
    // a ProgrammingError.
    EXPECT_THROW(parseTime("Blitz", "5", "5+3", "0:15"), ProgrammingError);
    EXPECT_THROW(parseTime("Normal", "7", "5+3", "0:15"), ProgrammingError);
    // Every label of every row has its clock.
    for (const auto& [keys, table] : {std::pair{&t0Keys(), &t0()}, {&t1Keys(), &t1()}, {&t2Keys(), &t2()}}) {
        EXPECT_EQ(keys->size(), table->size());
        for (const auto& key : *keys) EXPECT_TRUE(table->contains(key)) << key;
    }
}

TEST(LobbyCode, ADecimalNumberOfThirtyTwoBitsTakenModulo65536) {
    // Worked examples: "70000" gives 70000 - 65536 = 4464, "-1" wraps to 65535, 2147483647 keeps
    // its low 16 bits 65535, and -2147483648 gives 0. Text past the 32-bit range, an extra or lone
    // sign, a leading space, a letter and the empty string all give nullopt.
    const std::pair<std::string, std::optional<server::LobbyId>> cases[] = {
        {"00042", 42},         {"70000", 4464},       {"-1", 65535},        {"+7", 7},
        {"2147483647", 65535}, {"-2147483648", 0},    {"4a", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt},   {" 42", std::nullopt}, {"+-1", std::nullopt}, {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ParseLobbyCode(text), want) << text;
}

TEST_F(Online, ANewGameSendsTheChosenSettingsAndItsClock) {
    serve({Serving(inbox, [](const ClientToServer& m) -> Answers {
        // The server refuses every new lobby with LobbyErr, which sends the client back home after
        // each Start.
        if (m.T == ClientToServerType::CreatePrivateLobbyReqT) return Answers{{ofType(ServerToClientType::LobbyErrT)}};
        return LoginAnyone(m);
    })});
    login();
    // The first game uses seed 42. The next one sent uses NextSeed(42), so the seed advances once
    // per game.
    c->nextGameSeed = 42;
    click("New Game");
    EXPECT_EQ(selectorText("Time "), "Time      : 5");
    click("Start");
    ASSERT_TRUE(waitFor([&] { return onHome(); })) << "a refused game leads home";
    ASSERT_EQ(inbox->Size(), 2u);
    EXPECT_EQ(*inbox->All()[1].CreatePrivateLobbyReq,
              R"({"GameMode":0,"MapMode":0,"Seed":42,"Players":2,"TimeMode":0,"Time":300,"Increment":0})");

    click("New Game");
    // Mode one step gives GameMode 1, Size three steps give MapMode 3, and Players one step gives
    // 3 players.
    moveSelector("Mode", ">");
    moveSelector("Size", ">");
    moveSelector("Size", ">");
    moveSelector("Size", ">");
    moveSelector("Players", ">");
    moveSelector("Timer", ">");
    EXPECT_EQ(selectorText("Time "), "Time      : 5+3");
    // Timer at Increment moves the second row from 5+3 to 10+5. Per-Round then moves the third row
    // to 0:30. Each row keeps its own choice while hidden.
    moveSelector("Time ", ">");
    moveSelector("Timer", ">");
    moveSelector("Time ", ">");
    EXPECT_EQ(selectorText("Time "), "Time      : 0:30");
    moveSelector("Timer", "<");
    EXPECT_EQ(selectorText("Time "), "Time      : 10+5");
    moveSelector("Timer", ">");
    EXPECT_EQ(selectorText("Time "), "Time      : 0:30") << "a hidden row keeps its choice";
    moveSelector("Timer", ">");
    EXPECT_EQ(selectorText("Time "), "") << "Inf has no time row";
    // Timer is back at Per-Round before Start, so the second request is Per-Round with 30 seconds.
    moveSelector("Timer", "<");
    click("Start");
    ASSERT_TRUE(waitFor([&] { return onHome(); }));
    click("New Game");
    // The form opens again from its defaults: one Timer step reaches Increment and one Time step
    // reaches 10+5, giving 600 seconds plus 5.
    moveSelector("Timer", ">");
    moveSelector("Time ", ">");
    click("Start");
    // The inbox holds four messages: the login and three new-game requests.
    ASSERT_TRUE(waitFor([&] { return inbox->Size() == 4; }));

    const auto got = inbox->All();
    const auto perRound = nlohmann::json::parse(*got[2].CreatePrivateLobbyReq);
    EXPECT_EQ(perRound["GameMode"], 1);
    EXPECT_EQ(perRound["MapMode"], 3);
    EXPECT_EQ(perRound["Players"], 3);
    EXPECT_EQ(perRound["TimeMode"], 1);
    EXPECT_EQ(perRound["Time"], 30);
    EXPECT_EQ(perRound["Increment"], 0);
    EXPECT_EQ(perRound["Seed"], utils::NextSeed(42));
    const auto increment = nlohmann::json::parse(*got[3].CreatePrivateLobbyReq);
    EXPECT_EQ(increment["TimeMode"], 0);
    EXPECT_EQ(increment["Time"], 600);
    EXPECT_EQ(increment["Increment"], 5);
}

TEST_F(Online, AJoinedLobbyListsItsPlayersUntilItIsLeft) {
    serve({Serving(inbox, [](const ClientToServer& m) -> Answers {
        switch (m.T) {
            case ClientToServerType::JoinPrivateLobbyReqT:
                // Only the code 4464 is accepted. The join then gets two lobby updates, and the
                // screen must end showing the later one with three names.
                if (m.JoinPrivateLobbyReq != 4464) return Answers{{ofType(ServerToClientType::LobbyErrT)}};
                return Answers{{lobbyMsg(815, {"ann", "bob"}), lobbyMsg(815, {"ann", "bob", "cy"})}};
            case ClientToServerType::LeaveLobbyReqT:
                // Leaving first sends a lobby update and then the answer that returns the client
                // home.
                return Answers{{lobbyMsg(815, {"ann"}), ofType(ServerToClientType::LeaveLobbyResT)}};
            default:
                return LoginAnyone(m);
        }
    })});
    login();
    click("Join Private");
    fill({"4a"});
    click("Send");
    // A code that is not a number is caught by the client: the text is shown in black and no
    // request is sent. The inbox later holds only the joins for 42 and 4464.
    EXPECT_EQ(message(), "Use only numbers.");
    EXPECT_EQ(messageColor(), platform::Black) << "the text only";
    fill({"00042"});
    click("Send");
    ASSERT_TRUE(waitFor([&] { return message() == "Wrong code"; }));
    EXPECT_EQ(messageColor(), kFailureColor);
    fill({"70000"});
    click("Send");
    std::shared_ptr<lobbyScn> lobby;
    ASSERT_TRUE(waitFor([&] {
        lobby = std::dynamic_pointer_cast<lobbyScn>(c->msgUpdater);
        return lobby && lobby->text->Content == "Code: 815\nann\nbob\ncy";
    }));
    // In a lobby the client is in Streaming mode, taking messages the server sends unasked.
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Streaming);
    click("Leave");
    ASSERT_TRUE(waitFor([&] { return onHome(); }));
    EXPECT_EQ(inbox->Types(), (std::vector<ClientToServerType>{
                                  ClientToServerType::LoginReqT, ClientToServerType::JoinPrivateLobbyReqT,
                                  ClientToServerType::JoinPrivateLobbyReqT, ClientToServerType::LeaveLobbyReqT}));
    EXPECT_EQ(inbox->All()[1].JoinPrivateLobbyReq, 42);
    EXPECT_EQ(inbox->All()[2].JoinPrivateLobbyReq, 4464);

    // A screen switched by an action before the tick's messages are read:
    // they go to the new screen's receiver, in the next tick.
    click("Join Private");
    fill({"70000"});
    click("Send");
    ASSERT_TRUE(waitFor([&] {
        lobby = std::dynamic_pointer_cast<lobbyScn>(c->msgUpdater);
        return lobby && lobby->text->Content == "Code: 815\nann\nbob\ncy";
    }));
    c->client.Send(server::NewLeaveLobbyReq());
    // Six messages: the login, three joins and two leaves. The sleep lets both leave answers
    // arrive before any frame reads them.
    ASSERT_TRUE(waitFor([&] { return inbox->Size() == 6; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both answers are here, unread
    struct Recorder : MsgUpdaterInterface {
        std::vector<ServerToClientType> got;
        void msgUpdate(Controller&, ServerToClient m) override { got.push_back(m.T); }
    };
    auto recorder = std::make_shared<Recorder>();
    // The recorder becomes the message receiver of the next scene. No messages reach it on the
    // frame that switches the scene; both arrive, in order, on the following frame.
    c->loadNextScene(recorder, nullptr, vindle::NewRoot(platform::White));
    frame();
    EXPECT_TRUE(recorder->got.empty());
    frame();
    EXPECT_EQ(recorder->got,
              (std::vector<ServerToClientType>{ServerToClientType::LobbyMsgT, ServerToClientType::LeaveLobbyResT}));

    // The public lobby's code 0 is not shown: the text starts with a line break.
    lobby = loadLobbyScn(*c, lobbyMsg(0, {"ann", "bob"}).LobbyMsg);
    EXPECT_EQ(lobby->text->Content, "\nann\nbob");
    lobby->updateText(0, {"ann", "bob", "cy"});
    EXPECT_EQ(lobby->text->Content, "\nann\nbob\ncy");
}

// --- Online games ---

TEST_F(Online, LeavingAGameSendsTheSurrenderFirstAndFollowsTheGameUntilTheAnswer) {
    // The server's own copy of a two-player game. The script builds the room from it and applies
    // each of ann's actions to it.
    std::shared_ptr<corewrapper::Wrapper> authority =
        corewrapper::newWrapper(corewrapper::GameMode::CityLess, 0, 5, {"ann", "bob"}, {1000, 1000}, {0, 0},
                                TimeMode::Normal, 300, 0);
    serve({Serving(inbox, [authority](const ClientToServer& m) -> Answers {
        switch (m.T) {
            case ClientToServerType::CreatePrivateLobbyReqT:
                // Two lobby updates and then the saved game start an online game right after
                // Start.
                return Answers{{lobbyMsg(7, {"ann"}), lobbyMsg(7, {"ann", "bob"}), roomMsg(authority->Serialize())}};
            case ClientToServerType::GameActionMsgT: {
                // Each action is applied to the authority as ann. An action that gives no entry
                // gets an empty answer, which keeps the connection open. Otherwise the entry is
                // echoed back so the client's copy can follow.
                auto entry = authority->PlayerMsg("ann", m.GameActionMsg.value_or(""));
                if (!entry) return Answers(std::vector<ServerToClient>{});
                return Answers{{gameMsg(*entry)}};
            }
            case ClientToServerType::LeaveRoomReqT: {
                ServerToClient res = ofType(ServerToClientType::LeaveRoomResT);
                // The leave answer carries the updated account, which replaces the controller's
                // user (rating 990).
                res.LeaveRoomRes = account("ann", 990);
                return Answers{{res}};
            }
            default:
                return LoginAnyone(m);
        }
    })});
    login();
    click("New Game");
    click("Start");
    std::shared_ptr<onGameScn> game;
    ASSERT_TRUE(waitFor([&] { return (game = std::dynamic_pointer_cast<onGameScn>(c->updater)) != nullptr; }));
    // ann is the first name given to the authority, so both the online screen and its game data
    // see her as player 0.
    EXPECT_EQ(game->you, 0);
    EXPECT_EQ(game->gameScn->Data()->you, 0);
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Streaming);
    const std::size_t before = game->Wrapper->History().size();

    // The exit button sends the surrender as a game action first, then the leave request. The
    // inbox order below checks this.
    game->gameScn->exitButton->clicked();
    ASSERT_TRUE(waitFor([&] { return onHome(); }));
    EXPECT_EQ(inbox->Types(), (std::vector<ClientToServerType>{ClientToServerType::LoginReqT,
                                                               ClientToServerType::CreatePrivateLobbyReqT,
                                                               ClientToServerType::GameActionMsgT,
                                                               ClientToServerType::LeaveRoomReqT}));
    // The surrender reached the authority, and its entry the copy, before the answer.
    EXPECT_TRUE(authority->End());
    // The copy gained at least the surrender's entry and matches the authority. So the client kept
    // applying game messages until the leave answer arrived.
    EXPECT_GT(game->Wrapper->History().size(), before);
    EXPECT_TRUE(corewrapper::SameGame(*game->Wrapper, *authority));
    EXPECT_EQ(c->user, account("ann", 990));
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Pending);
}

TEST_F(Online, AUserRejoinsALongRunningGameWithAFreshCopy) {
    // Six computer players on the largest map, 1000 steps in: a saved game far
    // beyond a WebSocket client's usual 32 KB.
    std::vector<std::string> names{"ann", "P1", "P2", "P3", "P4", "P5"};
    auto authority = std::shared_ptr<corewrapper::Wrapper>(corewrapper::newWrapper(
        corewrapper::GameMode::OneCity, 3, 31, names, std::vector<double>(6, 1000), std::vector<int>(6, 1),
        TimeMode::Inf, 0, 0));
    ASSERT_EQ(corewrapper::PlayComputerSteps(*authority, 1000), 1000);
    const std::string saved = authority->Serialize();
    // 256u << 10 is 262144 bytes.
    EXPECT_GT(saved.size(), 256u << 10);
    // One more step is played after saving, so the client has to apply the entry sent after the
    // saved game to catch up with the authority.
    ASSERT_EQ(corewrapper::PlayComputerSteps(*authority, 1), 1);
    const std::string next = corewrapper::EncodeWrapperMsg(authority->History().back());
    // Every message other than a login closes the connection. The login answer carries the saved
    // game and then the missing entry.
    serve({Serving(inbox, [&](const ClientToServer& m) -> Answers {
        if (m.T != ClientToServerType::LoginReqT) return std::nullopt;
        return Answers{{loginRes(LoginResType::SuccessReconnected, "", account("ann"), saved), gameMsg(next)}};
    })});
    ASSERT_TRUE(onLogin());
    fill({"ann", "pw"});
    click("Login");
    std::shared_ptr<onGameScn> game;
    ASSERT_TRUE(waitFor([&] {
        game = std::dynamic_pointer_cast<onGameScn>(c->updater);
        // The wait ends only when the copy has as many entries as the authority, meaning the entry
        // after the saved game was applied too.
        return game && game->Wrapper->History().size() == authority->History().size();
    }));
    EXPECT_TRUE(corewrapper::SameGame(*game->Wrapper, *authority));
    EXPECT_EQ(game->you, 0);
    EXPECT_EQ(c->client.Mode(), ClientControllerMode::Streaming);
}

// --- Lost connections ---

TEST_F(Online, AnythingUnexpectedDropsTheConnectionAndTheLoginComesBackFilledIn) {
    serve({
        // A message while nothing was asked.
        Serving(inbox,
                [](const ClientToServer& m) -> Answers {
                    // Answers every message with a login success plus an unasked general answer.
                    // The extra message makes the client drop the first connection.
                    return Answers{{loginRes(LoginResType::Success, "", account(m.LoginReq.Name)), generalRes(true)}};
                }),
        // A message the lobby does not expect.
        Serving(inbox,
                [](const ClientToServer& m) -> Answers {
                    if (m.T == ClientToServerType::CreatePrivateLobbyReqT) {
                        // The lobby gets an update followed by a general answer it does not
                        // expect.
                        return Answers{{lobbyMsg(9, {"ann"}), generalRes(true)}};
                    }
                    return LoginAnyone(m);
                }),
        // A game that cannot be rebuilt.
        Serving(inbox,
                [](const ClientToServer& m) -> Answers {
                    if (m.T == ClientToServerType::JoinPrivateLobbyReqT) {
                        // The room's saved game has a GameMode value the client cannot rebuild a
                        // game from.
                        return Answers{{lobbyMsg(9, {"ann"}), roomMsg("{\"GameMode\": 7}")}};
                    }
                    return LoginAnyone(m);
                }),
        // The server goes away.
        Serving(inbox, LoginAnyone),
        Serving(inbox, LoginAnyone),
    });
    ASSERT_TRUE(onLogin());
    fill({"ann", "pw"});
    click("Login");
    // The connection count reaches 2 together with the login form. So the client has opened a new
    // connection by the time the form comes back, with the typed name and password still in it.
    ASSERT_TRUE(waitFor([&] { return inbox->Connections() == 2 && onLogin(); }));
    EXPECT_EQ(form().fields[0]->Text, "ann");
    EXPECT_EQ(form().fields[1]->Text, "pw");

    login();
    click("New Game");
    click("Start");
    ASSERT_TRUE(waitFor([&] { return inbox->Connections() == 3 && onLogin(); }));

    login();
    click("Join Private");
    fill({"9"});
    click("Send");
    ASSERT_TRUE(waitFor([&] { return inbox->Connections() == 4 && onLogin(); }));

    login();
    // Sent while on the home screen. The fourth script answers it by closing, which is the server
    // going away.
    c->client.Send(server::NewLeaveLobbyReq());  // answered by closing
    ASSERT_TRUE(waitFor([&] { return inbox->Connections() == 5 && onLogin(); }));
    EXPECT_EQ(form().fields[0]->Text, "ann");
    login();
}

}  // namespace
}  // namespace zarvok::gui
