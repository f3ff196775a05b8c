/*
 * Builds the online screens after login: the home menu, the new-game form, joining by code, the
 * lobby and the running game. Clock choices come from label tables that parseTime maps to a mode,
 * seconds and increment. newMultiScn turns its selector getters into WrapperArgs and sends a
 * create request, and both it and the join screen move to loadLobbyScn on a lobby message. Each
 * screen registered as receiver turns server messages into scene changes and treats any unexpected
 * type as a protocol violation. The online game keeps a deserialized wrapper in step with the
 * server's game messages and sends the local player's actions back.
 */
#include "gui/online.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "server/requests.h"
#include "utils/errors.h"
#include "vindlew/fonter.h"

namespace zarvok::gui {

using connection::ClientControllerMode;
using corewrapper::TimeMode;
using server::ServerToClientType;
using vindle::GeomBox;

namespace {

const auto kWhite = std::optional<platform::Color>(platform::White);

const std::string& valueIn(const std::map<std::string, mti>& table, const std::string& key) {
    if (!table.contains(key)) throw ProgrammingError(key + " is not an option");
    // Returns the key itself once it is known to be in the table, so the caller's at() finds it.
    return key;
}

}  // namespace

// --- Clock choices ---

const std::vector<std::string>& modesKeys() {
    // Display order for the Timer selector; modes() gives each label its index, which is also the
    // position of its time row in newMultiScn.
    static const std::vector<std::string> k{"Normal", "Increment", "Per-Round", "Inf"};
    return k;
}
const std::map<std::string, int>& modes() {
    static const std::map<std::string, int> m{{"Normal", 0}, {"Increment", 1}, {"Per-Round", 2}, {"Inf", 3}};
    return m;
}
const std::vector<std::string>& t0Keys() {
    static const std::vector<std::string> k{"5", "10", "15", "30", "60"};
    return k;
}
const std::vector<std::string>& t1Keys() {
    static const std::vector<std::string> k{"5+3", "10+5", "15+10", "30+15", "60+30"};
    return k;
}
const std::vector<std::string>& t2Keys() {
    static const std::vector<std::string> k{"0:15", "0:30", "1", "2", "3", "5", "10"};
    return k;
}
namespace {

// A row's labels with their clocks (seconds, increment), in the same order.
std::map<std::string, mti> clockTable(const std::vector<std::string>& keys, TimeMode m,
                                      const std::vector<std::pair<int, int>>& clocks) {
    // Labels and clocks are paired by position, so a length mismatch is rejected before any entry
    // is made.
    if (keys.size() != clocks.size()) throw ProgrammingError("a clock row without its clocks");
    std::map<std::string, mti> t;
    // A repeated label would keep its first clock, since emplace does not overwrite.
    for (std::size_t i = 0; i < keys.size(); ++i) t.emplace(keys[i], mti{m, clocks[i].first, clocks[i].second});
    return t;
}

}  // namespace

const std::map<std::string, mti>& t0() {
    // Minutes to seconds: "5" becomes 300, with no increment.
    static const auto t = clockTable(t0Keys(), TimeMode::Normal, {{300, 0}, {600, 0}, {900, 0}, {1800, 0}, {3600, 0}});
    return t;
}
const std::map<std::string, mti>& t1() {
    // "10+5" becomes 600 seconds with increment 5.
    static const auto t = clockTable(t1Keys(), TimeMode::Normal, {{300, 3}, {600, 5}, {900, 10}, {1800, 15}, {3600, 30}});
    return t;
}
const std::map<std::string, mti>& t2() {
    static const auto t =
        clockTable(t2Keys(), TimeMode::PerRound, {{15, 0}, {30, 0}, {60, 0}, {120, 0}, {180, 0}, {300, 0}, {600, 0}});
    return t;
}

mti parseTime(const std::string& timer, const std::string& time0, const std::string& time1, const std::string& time2) {
    const auto it = modes().find(timer);
    if (it == modes().end()) throw ProgrammingError(timer + " is not an option");
    // Only the chosen mode's time label is checked: Increment with "10+5" gives 600 and 5 and
    // ignores the other two labels.
    switch (it->second) {
        case 0:
            return t0().at(valueIn(t0(), time0));
        case 1:
            return t1().at(valueIn(t1(), time1));
        case 2:
            return t2().at(valueIn(t2(), time2));
        default:
            // Inf reads no time label and carries zero time and increment.
            return {TimeMode::Inf, 0, 0};
    }
}

std::optional<server::LobbyId> ParseLobbyCode(const std::string& text) {
    std::string_view rest = text;
    bool negative = false;
    // One leading sign is allowed; a lone "-" or "+" leaves rest empty and is rejected below.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Empty text and any non-digit, spaces included, give no code.
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    // The magnitude in 64 bits (leading zeros skipped), then the 32-bit range.
    int64_t value = 0;
    for (const char ch : rest) {
        value = value * 10 + (ch - '0');
        // Stops as soon as the magnitude passes 2^31, so long digit strings cannot overflow;
        // leading zeros add nothing.
        if (value > int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    // After the sign is applied, 2147483648 is rejected while -2147483648 passes.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    // Only the low 16 bits are kept: "70000" gives 4464 and "-1" gives 65535.
    return static_cast<server::LobbyId>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFFu);
}

// --- Online home ---

void loadOnlineHomeScn(Controller& c) {
    auto root = vindle::NewRoot(platform::White);
    auto fonter = vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.5));
    Controller* ctl = &c;
    auto button = [&](const std::string& label, double steps, vindlew::Action action) {
        root->AddLeaf(vindlew::NewTextButton(label, fonter, std::move(action),
                                             vindle::NewBopt(
                                                 [steps](int W, int H) {
                                                     const auto [w, h] = vindle::NiceScaler(0.8, 0.1, 0.2)(W, H);
                                                     // Each button is centred at H/2 plus steps button
                                                     // heights: with H 1000 and h 100, New Game, Join
                                                     // Private and User sit at 350, 500 and 650.
                                                     return GeomBox{W / 2, H / 2 + static_cast<int>(steps * h), w, h};
                                                 },
                                                 vindle::MM, 3, kWhite, true)));
    };
    button("New Game", -1.5, [ctl] { loadNewMultiScn(*ctl); });
    button("Join Private", 0, [ctl] { loadJoinPrivateLobbyScn(*ctl); });
    button("User", 1.5, [ctl] { loadUserScn(*ctl); });
    // Back closes the connection without checking pending().
    root->AddLeaf(c.makeBackButton([ctl] {
        ctl->closeConnection();
        ctl->loadInitScn();
    }));
    c.loadNextScene(nullptr, nullptr, root);
}

// --- New multiplayer game ---

std::shared_ptr<newMultiScn> loadNewMultiScn(Controller& c) {
    auto scn = std::make_shared<newMultiScn>();
    auto root = vindle::NewRoot(platform::White);
    // Adds each selector row to the root and returns its layout and getter.
    auto row = [&](double offset, const std::string& label, std::vector<std::string> values) {
        auto [layout, getter] = c.newSelector(offset, label, std::move(values), 0);
        root->AddLayout(layout);
        return std::make_pair(layout, getter);
    };
    scn->gMode = row(-3.5, "Mode    : ", {"Classic", "One City"}).second;
    scn->gGame = row(-2.5, "Game    : ", {"Private"}).second;
    scn->gSize = row(-1.5, "Size    : ", {"S", "M", "L", "XL"}).second;
    scn->gPlayers = row(-0.5, "Players : ", {"2", "3", "4", "5", "6"}).second;
    scn->gTimeMode = row(0.5, "Timer   : ", modesKeys()).second;
    // All three time rows share offset 1.5 and overlap, and update leaves at most one visible;
    // their order matches the values in modes().
    for (const auto* keys : {&t0Keys(), &t1Keys(), &t2Keys()}) {
        auto [layout, getter] = row(1.5, "Time      : ", *keys);
        scn->timeFields.push_back(layout);
        scn->gTimes.push_back(getter);
    }
    newMultiScn* self = scn.get();
    Controller* ctl = &c;
    root->AddLeaf(c.newBoardNextButton(3.5, [self, ctl] { self->start(*ctl); }));
    root->AddLeaf(c.makeBackButton([ctl] {
        // Back is ignored while pending() is false.
        if (ctl->pending()) loadOnlineHomeScn(*ctl);
    }));
    scn->update(c);  // only the "Normal" row from the first frame on
    c.loadNextScene(scn, scn, root);
    return scn;
}

void newMultiScn::update(Controller&) {
    // With Inf (3) no row index matches, so all three rows are hidden.
    const int shown = modes().at(gTimeMode());
    for (std::size_t i = 0; i < timeFields.size(); ++i) {
        // A row whose placement is not a Bopt is left as it is.
        auto* placement = dynamic_cast<vindle::Bopt*>(timeFields[i]->Placement().get());
        if (placement) placement->Visible = static_cast<int>(i) == shown;  // a hidden row keeps its choice
    }
}

corewrapper::WrapperArgs newMultiScn::args(int64_t seed) const {
    corewrapper::WrapperArgs a;
    const std::string size = gSize();
    // The same size indices as the offline screen: S 0 to XL 3, anything else a programming error.
    static const std::map<std::string, int> sizes{{"S", 0}, {"M", 1}, {"L", 2}, {"XL", 3}};
    const auto s = sizes.find(size);
    if (s == sizes.end()) throw ProgrammingError(size + " is not an option");
    a.MapMode = s->second;
    a.Players = std::stoi(gPlayers());
    const std::string mode = gMode();
    if (mode == "Classic") {
        a.GameMode = static_cast<int64_t>(corewrapper::GameMode::CityLess);
    } else if (mode == "One City") {
        a.GameMode = static_cast<int64_t>(corewrapper::GameMode::OneCity);
    } else {
        throw ProgrammingError(mode + " is not an option");
    }
    // All three time getters are read, but parseTime uses only the active mode's value.
    const mti clock = parseTime(gTimeMode(), gTimes[0](), gTimes[1](), gTimes[2]());
    a.Seed = seed;
    a.TimeMode = static_cast<int64_t>(clock.m);
    a.Time = clock.t;
    a.Increment = clock.i;
    return a;
}

void newMultiScn::start(Controller& c) {
    const std::string game = gGame();
    if (game != "Private") throw ProgrammingError(game + " is not implemented");
    // The seed chain moves on even when nothing is sent.
    const corewrapper::WrapperArgs a = args(c.nextGameSeedAndUpdate());
    // Nothing is sent while pending() is false, and the seed taken above is not given back.
    if (!c.pending()) return;
    c.client.Send(server::NewCreatePrivateLobbyReq(a));
}

void newMultiScn::msgUpdate(Controller& c, server::ServerToClient m) {
    switch (m.T) {
        case ServerToClientType::LobbyErrT:
            // A lobby error sends the player back to the online home; a lobby message opens the
            // lobby it describes.
            loadOnlineHomeScn(c);
            return;
        case ServerToClientType::LobbyMsgT:
            loadLobbyScn(c, m.LobbyMsg);
            return;
        default:
            c.protocolViolation(m);
    }
}

// --- Join private lobby ---

void loadJoinPrivateLobbyScn(Controller& c) {
    Controller* ctl = &c;
    auto answer = [](Controller& c, server::ServerToClient m, const MsgSetter& say) {
        switch (m.T) {
            case ServerToClientType::LobbyErrT:
                // Every lobby error shows as a wrong code, in red through the message setter.
                say("Wrong code", false);
                return;
            case ServerToClientType::LobbyMsgT:
                loadLobbyScn(c, m.LobbyMsg);
                return;
            default:
                c.protocolViolation(m);
        }
    };
    loadGeneralFormScn(c, answer, [ctl] { loadOnlineHomeScn(*ctl); }, {{"code", false}},
                       {{"Send",
                         [ctl](generalFormScn& f) {
                             // Signs and digits become a 16-bit lobby code; anything else, or a
                             // value outside 32 bits, keeps the player on this screen.
                             const auto code = ParseLobbyCode(f.fields[0]->Text);
                             if (!code) {
                                 // The text only: the line keeps its colour and fade.
                                 f.errorField->Content = "Use only numbers.";
                                 return;
                             }
                             // The button is active only with the field filled, and the request
                             // goes out only while pending() holds.
                             if (ctl->pending()) ctl->client.Send(server::NewJoinPrivateLobbyReq(*code));
                         },
                         {0}}},
                       0);
}

// --- Lobby ---

void lobbyScn::updateText(server::LobbyId code, const std::vector<std::string>& names) {
    // Code 0 gives no code line, so the text then starts with a newline; code 42 with names a and
    // b gives "Code: 42\na\nb".
    std::string t = code != 0 ? "Code: " + std::to_string(code) : "";
    for (const std::string& name : names) t += "\n" + name;
    text->Content = t;
}

void lobbyScn::msgUpdate(Controller& c, server::ServerToClient m) {
    switch (m.T) {
        case ServerToClientType::LeaveLobbyResT:
            loadOnlineHomeScn(c);
            return;
        case ServerToClientType::LobbyMsgT:
            // A lobby message without names leaves only the code line.
            updateText(m.LobbyMsg.LobbyId, m.LobbyMsg.Names.value_or(std::vector<std::string>{}));
            return;
        case ServerToClientType::InitRoomMsgT:
            // The game starts from the saved state in the message; a missing state becomes an
            // empty string.
            loadOnGameScn(c, m.InitRoomMsg.value_or(""));
            return;
        default:
            c.protocolViolation(m);
    }
}

std::shared_ptr<lobbyScn> loadLobbyScn(Controller& c, const server::LobbyMsg& m) {
    auto scn = std::make_shared<lobbyScn>();
    auto root = vindle::NewRoot(platform::White);
    scn->text = vindlew::NewText("", vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.05)), vindle::MM, 0, 0,
                                 platform::Black,
                                 vindle::NewBopt(
                                     [](int W, int H) {
                                         const auto [w, h] = vindle::StandardScaler(1.0, 0.8)(W, H);
                                         return GeomBox{0, 0, w, h};
                                     },
                                     vindle::LT, 0, kWhite, true));
    scn->updateText(m.LobbyId, m.Names.value_or(std::vector<std::string>{}));
    root->AddLeaf(scn->text);
    Controller* ctl = &c;
    // Leave passes its request to sendIn with Streaming as the mode; the scene changes only when
    // LeaveLobbyRes arrives.
    root->AddLeaf(vindlew::NewTextButton(
        "Leave", vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.5)),
        [ctl] { ctl->sendIn(server::NewLeaveLobbyReq(), {ClientControllerMode::Streaming}); },
        vindle::NewBopt(
            [](int W, int H) {
                const auto [w, h] = vindle::NiceScaler(0.7, 0.1, 0.2)(W, H);
                return GeomBox{W / 2, static_cast<int>(0.8 * H), w, h};
            },
            vindle::MT, 3, kWhite, true)));
    // Receiver only: the lobby does no per-tick work.
    c.loadNextScene(scn, nullptr, root);
    return scn;
}

// --- Online game ---

void onGameScn::msgUpdate(Controller& c, server::ServerToClient m) {
    switch (m.T) {
        case ServerToClientType::GameMsgT:
            // ClientUpdate is given the local player's name, and the view is told of a new state
            // only when it returns true.
            if (Wrapper->ClientUpdate(m.GameMsg.value_or(""), youName)) gameScn->NewStateDetected();
            return;
        case ServerToClientType::LeaveRoomResT:
            // The reply carries the account, which replaces c.user before going home.
            c.user = std::move(m.LeaveRoomRes);
            loadOnlineHomeScn(c);
            return;
        default:
            c.protocolViolation(m);
    }
}

// Only the view is ticked; the game state changes only through server messages.
void onGameScn::update(Controller&) { gameScn->GuiUpdate(); }

std::shared_ptr<onGameScn> loadOnGameScn(Controller& c, const std::string& savedGame) {
    std::shared_ptr<corewrapper::Wrapper> copy = corewrapper::Deserialize(savedGame);
    if (!copy) {
        // A state that cannot be rebuilt is reported, the current scene stays and nullptr is
        // returned.
        c.protocolViolation(std::string("a game that cannot be rebuilt"));
        return nullptr;
    }
    auto scn = std::make_shared<onGameScn>();
    scn->Wrapper = copy;
    // If the account name is not among the players, you and youName keep their defaults.
    if (const auto* p = copy->FindPlayer(c.user.Name)) {
        scn->you = p->Id();
        scn->youName = p->Name();
    }
    Controller* ctl = &c;
    // Every action goes to the server as a GameActionMsg carrying whatever SetFeelings or
    // SetBuffer returned, an empty result included.
    auto send = [ctl](std::optional<std::string> bytes) {
        ctl->sendIn(server::NewGameActionMsg(std::move(bytes)), {ClientControllerMode::Streaming});
    };
    // Leaving sends a request and waits for LeaveRoomRes instead of changing scene directly.
    auto [g, root] = game::NewGame(
        std::make_shared<const game::Resources>(c.loadGameResources()), c.vindleController, copy, scn->you,
        [send](corewrapper::Player& p, corewrapper::PlayerFeelings f) { send(p.SetFeelings(f)); },
        [send](corewrapper::Player& p, const std::string& order) { send(p.SetBuffer(order)); },
        [ctl] { ctl->sendIn(server::NewLeaveRoomReq(), {ClientControllerMode::Streaming}); }, true, true);
    scn->gameScn = g;
    c.loadNextScene(scn, scn, root);
    return scn;
}

}  // namespace zarvok::gui
