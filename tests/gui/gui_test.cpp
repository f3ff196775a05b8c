// The application driven through its real controller and synthetic input on
// a headless screen: the init screen, selectors, new games and their seeds,
// whole offline games, hot-seat play and saved-game replays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "core1/board/board.h"
#include "corewrapper/selfplay.h"
#include "game/map_leaf.h"
#include "gui/controller.h"
#include "gui/offline.h"
#include "gui/saved.h"
#include "gui_resources.h"
#include "platform/headless.h"
#include "utils/random.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"

namespace zarvok::gui {
namespace {

using corewrapper::GameMode;
using corewrapper::PlayerState;

using testing::App;

// Each case sets the four settings and checks which menu buttons are active. Offline is always
// active, and every other button is active only when its setting is filled; a web address alone
// activates only Website.
TEST_F(App, TheInitScreenOffersWhatTheSettingsAllow) {
    struct Case {
        std::string server, saved, rules, web;
        bool online, savedGames, rulesOn, webOn;
    } cases[] = {
        {"", "", "", "", false, false, false, false},
        {"host:54775", "games", "https://x/rules.html", "https://x", true, true, true, true},
        {"", "", "", "https://x", false, false, false, true},
    };
    for (const Case& k : cases) {
        ControllerArgs a;
        a.ServerAdress = k.server;
        a.SavedGamesPath = k.saved;
        a.RulesUrl = k.rules;
        a.WebUrl = k.web;
        start(a);
        EXPECT_TRUE(buttonWidget("Offline").Activated());
        EXPECT_EQ(buttonWidget("Online").Activated(), k.online);
        EXPECT_EQ(buttonWidget("Saved Games").Activated(), k.savedGames);
        EXPECT_EQ(buttonWidget("Rules↪").Activated(), k.rulesOn);
        EXPECT_EQ(buttonWidget("Website↪").Activated(), k.webOn);
    }
    // The column: h = min(0.8 W, 0.5 H) / 5 = 54, centred 3h, 1.5h, 0 from the middle.
    EXPECT_EQ(centre(button("Offline")).second, H / 2 - 3 * 54);
    // Online sits 1.5h = 81 pixels above the middle.
    EXPECT_EQ(centre(button("Online")).second, H / 2 - 81);
    EXPECT_EQ(centre(button("Website↪")).second, H / 2 + 3 * 54);

    // "Online" without a connection says why, and the back button returns.
    ControllerArgs online;
    online.ServerAdress = "127.0.0.1:1";  // nothing listens there
    online.TestingEnv = true;
    start(online);
    click("Online");
    const auto shown = leaves();
    ASSERT_FALSE(shown.empty());
    // The error screen shows the system's message as its first leaf and the back button as its
    // second, which is clicked below.
    auto* why = dynamic_cast<vindlew::DynamicText*>(shown[0]->leaf.get());
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->Text, "Connection refused");
    clickAt(centre(shown[1]));
    EXPECT_NE(button("Offline"), nullptr);

    // "Rules↪" opens the page and the screen stays.
    std::vector<std::string> opened;
    ControllerArgs a;
    a.RulesUrl = "https://x/rules.html";
    a.WebUrl = "https://x";
    // The browser hook records the addresses instead of opening them, so both the order and the
    // targets can be checked.
    a.OpenBrowser = [&](const std::string& url) { opened.push_back(url); };
    start(a);
    click("Rules↪");
    click("Website↪");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x/rules.html", "https://x"}));
    EXPECT_NE(button("Offline"), nullptr);
}

TEST_F(App, ASelectorStepsThroughItsValuesAndHidesItsArrowsAtTheEnds) {
    start();
    // A scene made of one selector row is loaded. newSelector returns the row and a getter for the
    // current value, and two frames show the scene and then lay it out.
    c->loadNextScene(nullptr, nullptr, [&] {
        auto root = vindle::NewRoot(platform::White);
        auto [row, get] = c->newSelector(0, "Size    : ", {"S", "M", "L", "XL"}, 0);
        root->AddLayout(row);
        getter = get;
        return root;
    }());
    frame(2);
    // At the first value only ">" is shown; at the last only "<".
    EXPECT_EQ(button("<"), nullptr);
    ASSERT_NE(button(">"), nullptr);
    EXPECT_EQ(selectorText("Size"), "Size    : S");
    // Three steps from S reach XL, the last value.
    for (int i = 0; i < 3; ++i) moveSelector("Size", ">");
    EXPECT_EQ(getter(), "XL");
    EXPECT_EQ(button(">"), nullptr);
    moveSelector("Size", "<");
    EXPECT_EQ(getter(), "L");
    // An empty value list, or a start index beyond the list, throws ProgrammingError.
    EXPECT_THROW(c->newSelector(0, "x", {}, 0), ProgrammingError);
    EXPECT_THROW(c->newSelector(0, "x", {"a"}, 1), ProgrammingError);
}

TEST_F(App, StartMapsTheChoicesAndNewGamesFollowTheSeedChain) {
    ControllerArgs a;
    a.Seed = 42;
    // A fixed seed makes the first game's seed and the logged output known in advance.
    start(a);
    click("Offline");
    ASSERT_TRUE(screen<newSingleScn>());
    // One Mode step, three Size steps and one Players step give OneCity, map mode 3 and three
    // players, as checked after Start.
    moveSelector("Mode", ">");
    for (int i = 0; i < 3; ++i) moveSelector("Size", ">");
    moveSelector("Players", ">");
    frame();
    // Seats: "Human", "AI:1" -> "AI:2", "AI:1" -> "Human".
    auto scn = screen<newSingleScn>();
    clickAt(centre(leafOf(scn->buttons[1])));
    clickAt(centre(leafOf(scn->buttons[2])));
    clickAt(centre(leafOf(scn->buttons[2])));
    EXPECT_EQ(scn->buttons[2]->Text, "Human");
    click("Start");
    auto game = screen<offGameScn>();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->w->GameMode(), GameMode::OneCity);
    EXPECT_EQ(game->w->MapMode(), 3);
    EXPECT_EQ(game->w->Seed(), 42);
    EXPECT_EQ(game->w->PlayerCount(), 3);
    // The human seats, 0 and 2, are played from this screen, and the user starts at seat 0.
    EXPECT_EQ(game->selfPlayPlayers, (std::vector<int>{0, 2}));
    EXPECT_EQ(game->gameScn->Data()->you, 0);

    // Exit, and the next game takes the next seed of the chain.
    game->gameScn->exitButton->clicked();
    frame(2);
    click("Offline");
    click("Start");
    // The second game takes NextSeed of the first seed, and each started game writes its seed as
    // one line to out.
    EXPECT_EQ(screen<offGameScn>()->w->Seed(), utils::NextSeed(42));
    EXPECT_EQ(out.str(), "seed: 42\nseed: " + std::to_string(utils::NextSeed(42)) + "\n");
}

TEST_F(App, ChangingThePlayersHidesSeatsButKeepsTheirLabels) {
    start();
    click("Offline");
    auto scn = screen<newSingleScn>();
    // Four steps show six seat buttons; four steps back hide seats 2 to 5, so two seats remain.
    for (int i = 0; i < 4; ++i) moveSelector("Players", ">");
    frame();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(scn->buttons[static_cast<std::size_t>(i)]->Bopt.Visible) << i;
    // A label changed while its seat is visible stays when the seat is hidden and shown again.
    clickAt(centre(leafOf(scn->buttons[5])));
    EXPECT_EQ(scn->buttons[5]->Text, "AI:2");
    for (int i = 0; i < 4; ++i) moveSelector("Players", "<");
    frame();
    for (int i = 2; i < 6; ++i) EXPECT_FALSE(scn->buttons[static_cast<std::size_t>(i)]->Bopt.Visible) << i;
    for (int i = 0; i < 4; ++i) moveSelector("Players", ">");
    frame();
    EXPECT_TRUE(scn->buttons[5]->Bopt.Visible);
    EXPECT_EQ(scn->buttons[5]->Text, "AI:2");
    // PlayerType reads the level from an "AI:" label and throws on an unknown label.
    EXPECT_EQ(PlayerType("AI:2"), 2);
    EXPECT_THROW(PlayerType("Robot"), ProgrammingError);
}

// --- Offline games ---

class Offline : public App {
protected:
    std::shared_ptr<offGameScn> game;
    int movesPlanned = 0;  // turns in which the user's drags planned a move
    game::Shared& data() { return *game->gameScn->Data(); }

    // start() replaces any earlier controller, and the game screen is then built directly without
    // the menus. The types list gives one entry per seat.
    void newGame(GameMode mode, std::vector<int> types, int mapMode = 0) {
        start();
        game = loadOffGameScn(*c, mode, mapMode, types);
        frame(2);  // shown, then laid out
    }
    // Where a node is on the screen, if a press there reaches the map.
    std::optional<std::pair<int, int>> nodePixel(int nid) {
        // The camera turns game coordinates into pixels, which are rounded to the nearest whole
        // pixel.
        const auto p = data().camera->GameToPixels2(data().coreDriver->GetNodesAsVecF()[static_cast<std::size_t>(nid)]);
        const int x = static_cast<int>(std::lround(p.X)), y = static_cast<int>(std::lround(p.Y));
        if (x < 80 || x > W - 90 || y < 70 || y > H - 90) return std::nullopt;  // under a button or a panel
        return std::pair{x, y};
    }
    // The user taps a node through the map view.
    bool tap(int nid) {
        const auto at = nodePixel(nid);
        if (!at) return false;
        clickAt(*at);
        return true;
    }
    // The user drags one soldier from a to b through the map view.
    void drag(int a, int b) {
        const auto from = nodePixel(a), to = nodePixel(b);
        if (!from || !to) return;
        display.MoveMouse(from->first, from->second);
        display.PressMouse();
        frame();
        display.MoveMouse((from->first + to->first) / 2, (from->second + to->second) / 2);
        frame();
        display.MoveMouse(to->first, to->second);
        frame();
        display.ReleaseMouse();
        frame();
    }
    // The user, as a simple player: proposes, chooses and moves through the
    // map view, then presses "Next".
    void playTurn(int pid) {
        // ok() reads the completeness flag of the move buffer for pid, which tells whether "Next"
        // may be pressed.
        const auto& b = *game->w->Classic();
        const auto& s = b.Current();
        const int n = static_cast<int>(s.Nodes.size());
        auto ok = [&] { return data().coreDriver->GetMoveBuffer(pid).second; };
        using core1::state::MoveType;
        switch (s.MoveType) {
            case MoveType::Negotation:
                // Nodes are tapped from first onward until the buffer is accepted. When a start
                // does not lead to an accepted buffer, the buffer is reset and the next start is
                // tried. Off-screen nodes make tap return false and are passed over.
                for (int first = 0; first < n && !ok(); ++first) {
                    data().coreDriver->ResetMoveBuffer();
                    for (int nid = first; nid < n && !ok(); ++nid) tap(nid);
                }
                break;
            case MoveType::Territory:
            case MoveType::Soldiers:
                // Each own node is tapped up to eight times until the order is complete; an
                // off-screen node is given up at once.
                for (int nid = 0; nid < n && !ok(); ++nid) {
                    if (s.Nodes[static_cast<std::size_t>(nid)].Owner != pid) continue;
                    for (int k = 0; k < 8 && !ok(); ++k) {
                        if (!tap(nid)) break;
                    }
                }
                break;
            case MoveType::Moves:
                // Only the first own draggable node is considered. It is dragged to its first
                // adjacent neighbour when both nodes are on screen, and the outer break ends the
                // loop after that node whether or not a drag happened.
                for (int a = 0; a < n; ++a) {
                    if (s.Nodes[static_cast<std::size_t>(a)].Owner != pid || !data().coreDriver->Draggable(pid, a)) {
                        continue;
                    }
                    for (int to = 0; to < n; ++to) {
                        if (to != a && s.Matrix()[static_cast<std::size_t>(a)][static_cast<std::size_t>(to)] &&
                            nodePixel(to) && nodePixel(a)) {
                            drag(a, to);
                            break;
                        }
                    }
                    break;  // one group a turn
                }
                // A turn counts as planned when the drags left a non-empty move buffer.
                movesPlanned += !data().coreDriver->GetMoveBuffer(pid).first.empty();
                break;
            case MoveType::End:
                return;
        }
        // "Next" is pressed only for a complete order; otherwise this call ends without pressing
        // it and the outer loop comes back.
        if (ok()) click("Next");
    }
};

TEST_F(Offline, AScriptedHumanPlaysAComputerPlayerToTheEnd) {
    tickMs = 300;  // a turn lasts at least a second of the game's clock
    newGame(GameMode::CityLess, {0, 1});
    EXPECT_EQ(data().you, 0);
    int orders = 0;
    // The loop is capped at 20000 iterations, so a game that never ends fails the assertion below
    // instead of hanging.
    for (int i = 0; i < 20000 && !game->w->End(); ++i) {
        // The user acts only when the shown state is the newest one, found by the same formula
        // that is checked at the end.
        const bool latest = data().currState == 2 * data().coreDriver->HistoryBoardStates() - 2;
        if (latest && game->w->PlayerAt(0).State() == PlayerState::Playing) {
            const auto before = game->w->PlayerAt(0).State();
            playTurn(0);
            // An iteration counts as an order when the seat's state changed or the seat is still
            // playing.
            orders += game->w->PlayerAt(0).State() != before || game->w->PlayerAt(0).State() == PlayerState::Playing ? 1 : 0;
        } else {
            frame();
        }
    }
    ASSERT_TRUE(game->w->End());
    EXPECT_GT(orders, 3);
    EXPECT_GE(movesPlanned, 1);
    EXPECT_GT(game->w->History().size(), 6u);
    // The screen stays on the final state and the loop only updates it.
    const auto states = data().coreDriver->HistoryBoardStates();
    frame(100);
    EXPECT_EQ(data().coreDriver->HistoryBoardStates(), states);
    EXPECT_EQ(data().currState, 2 * states - 2);
}

TEST_F(Offline, ThreeHumansShareTheScreenSeatBySeat) {
    newGame(GameMode::CityLess, {0, 0, 0});
    // With every seat human there is no computer channel, and all three seats are played from the
    // screen.
    EXPECT_EQ(game->aiChan, nullptr);
    EXPECT_EQ(game->selfPlayPlayers, (std::vector<int>{0, 1, 2}));
    // The current seat's order is built by tapping through the board driver directly; the screen's
    // "Next" then submits it.
    auto submitNegotiation = [&] {
        auto& b = *data().coreDriver;
        const int pid = *data().you;
        const int n = static_cast<int>(b.GetNodesAsVecF().size());
        for (int first = 0; first < n && !b.GetMoveBuffer(pid).second; ++first) {
            b.ResetMoveBuffer();
            for (int nid = first; nid < n && !b.GetMoveBuffer(pid).second; ++nid) b.Tap(pid, nid);
        }
        frame();  // "Next" becomes active
        click("Next");
    };
    EXPECT_EQ(data().you, 0);
    submitNegotiation();
    EXPECT_EQ(data().you, 1);
    submitNegotiation();
    EXPECT_EQ(data().you, 2);
    const int before = data().coreDriver->HistoryBoardStates();
    submitNegotiation();
    // The third order resolves the turn at once; the first human is next.
    EXPECT_EQ(data().coreDriver->HistoryBoardStates(), before + 1);
    EXPECT_EQ(data().you, 0);

    // Seat 1 surrenders: from then on the screen passes it over.
    (void)game->w->PlayerAt(1).SetFeelings(corewrapper::PlayerFeelings::Surrender);
    frame();
    ASSERT_EQ(game->w->PlayerAt(1).State(), PlayerState::Dead);
    EXPECT_EQ(data().you, 0);
    click("Next");  // the movement phase: the empty plan
    // The dead seat 1 is passed over, so play goes from seat 0 to seat 2.
    EXPECT_EQ(data().you, 2);
    click("Next");
    EXPECT_EQ(data().you, 0);
}

TEST_F(Offline, OneHumanAmongComputersStaysTheUserAfterDying) {
    tickMs = 300;
    newGame(GameMode::CityLess, {0, 1, 1, 1, 1});
    // A single human is not in the list of seats played from the screen.
    EXPECT_TRUE(game->selfPlayPlayers.empty());
    (void)game->w->PlayerAt(0).SetFeelings(corewrapper::PlayerFeelings::Surrender);
    // The loop waits up to 50 frames for the surrender to take effect.
    for (int i = 0; i < 50 && game->w->PlayerAt(0).State() != PlayerState::Dead; ++i) frame();
    ASSERT_EQ(game->w->PlayerAt(0).State(), PlayerState::Dead);
    const int states = data().coreDriver->HistoryBoardStates();
    for (int i = 0; i < 200 && data().coreDriver->HistoryBoardStates() < states + 3; ++i) frame();
    EXPECT_GE(data().coreDriver->HistoryBoardStates(), states + 3);  // the computers play on
    EXPECT_EQ(data().you, 0);
    // The dead user keeps the view, but "Next" stays inactive.
    EXPECT_FALSE(game->gameScn->nextButton->Activated());
}

TEST_F(Offline, ComputersAloneRunTheGameToItsEndAndItIsRecorded) {
    // The folder name carries the process id, so parallel test processes write to different
    // folders.
    const auto dir = std::filesystem::temp_directory_path() / ("zarvok-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tickMs = 1100;
    ControllerArgs a;
    a.RecordPath = dir.string();
    start(a);
    game = loadOffGameScn(*c, GameMode::OneCity, 0, {1, 2});
    frame(2);
    // With no human seat there is no user, so you is empty.
    EXPECT_EQ(data().you, std::nullopt);
    for (int i = 0; i < 20000 && !game->w->End(); ++i) frame();
    ASSERT_TRUE(game->w->End());
    // Exactly one recording must appear in the folder after the end. Its bytes must equal the
    // game's serialized form and must deserialize again.
    frame();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    std::string bytes;
    {
        // Closed before the folder is removed (Windows keeps an open file).
        std::ifstream f(files[0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(bytes, game->w->Serialize());
    EXPECT_TRUE(corewrapper::Deserialize(bytes));
    std::filesystem::remove_all(dir);
}

// --- Saved games ---

class Saved : public App {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zarvok-saved-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A finished self-played game is saved as a.json, and broken.json holds JSON that is not a
        // saved game. The test then opens the saved-games screen.
        auto played = corewrapper::PlaySelfGame(GameMode::CityLess, 0, {1, 1}, 9, 3000);
        states = played.wrapper->History().size();
        std::ofstream(dir / "a.json", std::ios::binary) << played.wrapper->Serialize();
        std::ofstream(dir / "broken.json", std::ios::binary) << "{\"GameMode\": 7}";
        ControllerArgs a;
        a.SavedGamesPath = dir.string();
        start(a);
        click("Saved Games");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The field is clicked first so that it takes the typed keys.
    void type(const std::string& name) {
        auto scn = screen<savedGamesScn>();
        clickAt(centre(leafOf(scn->field)));
        display.Type(name);
        frame();
    }
    std::string message() { return screen<savedGamesScn>()->message->Content; }

    std::filesystem::path dir;
    std::size_t states = 0;
};

// A replay has no user and starts at state 0; two steps forward reach 2 and one step back returns
// to 1.
TEST_F(Saved, AGameIsOpenedFromTheFolderAndSteppedThroughWithTheArrows) {
    type("a.json");
    click("Load");
    auto replay = screen<savedGameScn>();
    ASSERT_TRUE(replay);
    auto& g = *replay->gameScn;
    EXPECT_EQ(g.Data()->you, std::nullopt);
    EXPECT_EQ(g.Data()->currState, 0);
    clickAt(centre(leafOf(g.forwards)));
    clickAt(centre(leafOf(g.forwards)));
    EXPECT_EQ(g.Data()->currState, 2);
    clickAt(centre(leafOf(g.backwards)));
    EXPECT_EQ(g.Data()->currState, 1);
    // Leaving the replay comes back to an empty field.
    g.exitButton->clicked();
    frame(2);
    ASSERT_TRUE(screen<savedGamesScn>());
    EXPECT_EQ(screen<savedGamesScn>()->field->Text, "");
}

// The folder as the player writes it: with the system's separator or with
// forward slashes (both serve on Windows), with or without a slash at its end.
TEST_F(Saved, TheFolderMayBeWrittenWithEitherSlash) {
    // The same folder is given in four spellings: the native form, forward slashes, forward
    // slashes with a trailing slash, and the native form with a trailing separator.
    for (const std::string& folder : {dir.string(), dir.generic_string(), dir.generic_string() + "/",
                                     (dir / "").string()}) {
        SCOPED_TRACE(folder);
        ControllerArgs a;
        a.SavedGamesPath = folder;
        start(a);
        click("Saved Games");
        type("a.json");
        click("Load");
        EXPECT_TRUE(screen<savedGameScn>()) << message();
    }
}

TEST_F(Saved, AFileThatCannotBeOpenedIsReportedAndTheNameCanBeCorrected) {
    struct Case {
        std::string name, message;
    } cases[] = {
        {"missing.json", "\"missing.json\": No such file or directory"},  // read from the folder, "/", the name
        {"", "\"\": not a file"},                                          // the folder itself
        {"broken.json", "\"broken.json\" is not a saved game"},
        {"a-name-too-long-for-one-line-of-the-screen.json", "\"...ne-of-the-screen.json\": No such file or directory"},
    };
    for (const Case& k : cases) {
        screen<savedGamesScn>()->field->Text = k.name;
        click("Load");
        ASSERT_TRUE(screen<savedGamesScn>()) << k.name;
        EXPECT_EQ(message(), k.message);
    }
    // Enter in the field loads as "Load" does.
    screen<savedGamesScn>()->field->Text = "";
    type("a.json");
    display.PressKey(platform::Key::Enter);
    frame(2);
    EXPECT_TRUE(screen<savedGameScn>());
}

}  // namespace
}  // namespace zarvok::gui
