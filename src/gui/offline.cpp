/*
 * Runs games on one machine. loadNewSingleScn builds selector rows and a grid of six seat buttons;
 * newSingleScn keeps the grid in step with the player count and turns the choices into
 * loadOffGameScn's arguments. offGameScn then drives the wrapper each tick: it advances game time
 * every 60 ticks, takes at most one computer order per tick once aiSpeed milliseconds have passed,
 * and tries a step only after the AI queue has closed. With two or more humans,
 * findNextSelfPlayPlayer and submit pass the screen to whichever of them still owes an order. A
 * finished game is written once to the record directory when one is set.
 */
#include "gui/offline.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "boarddraw/colors.h"
#include "corewrapper/saved_file.h"
#include "utils/errors.h"
#include "vindlew/fonter.h"

namespace zarvok::gui {

using corewrapper::GameMode;
using vindle::GeomBox;

namespace {

// A label's index is its player type, so this order fixes the numbering used by PlayerType and by
// the seat cycle.
const std::array<std::string, 3> kTypeLabels{"Human", "AI:1", "AI:2"};

int64_t NowMs(const Controller& c) {
    // An installed clock takes precedence over the system clock, so every timestamp below comes
    // from the same source.
    if (c.clockMs) return c.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int PlayerType(const std::string& label) {
    for (std::size_t i = 0; i < kTypeLabels.size(); ++i) {
        if (kTypeLabels[i] == label) return static_cast<int>(i);
    }
    throw ProgrammingError(label + " is not known as player type");
}

// --- The new single game screen ---

std::shared_ptr<vindle::Layout> buttonsForChoosingPlayers(newSingleScn& scn, std::shared_ptr<vindle::Layouter> row,
                                                           std::shared_ptr<const platform::Font> font) {
    // Under the "Players" row: as wide as the row, 1.3 rows high, its middle
    // 1.6 rows below the row's.
    auto grid = vindle::NewLayout(vindle::NewBopt(
        [row](int W, int H) {
            const vindle::Opt o = row->Layout(W, H);
            // With the row at y 100 and 40 high, the grid's middle is at y 164 and the grid is 52
            // high.
            return GeomBox{o.X, o.Y + static_cast<int>(1.6 * o.Height), o.Width, static_cast<int>(1.3 * o.Height)};
        },
        vindle::MM, 0, platform::White, true));
    auto fonter = vindlew::NewFonter(std::move(font), vindlew::HeightScaler(0.45));
    struct Seat {
        vindle::Anchor anchor;
        int column;  // 0 left, 1 middle, 2 right
        bool bottom;
    };
    const Seat seats[6] = {{vindle::LT, 0, false}, {vindle::MT, 1, false}, {vindle::RT, 2, false},
                           {vindle::LB, 0, true},  {vindle::MB, 1, true},  {vindle::RB, 2, true}};
    for (int i = 0; i < 6; ++i) {
        const Seat s = seats[i];
        auto geom = [s](int gw, int gh) {
            const int a = static_cast<int>(0.01 * gw);
            const int x = s.column == 0 ? 0 : s.column == 1 ? (gw - 1) / 2 : gw - 1;
            // With gw 600, the margin a is 6 and each seat is 196 wide: left spans 0..196, middle
            // is anchored at 299 (201..397), and right ends at 599 (403..599). Each row is
            // (gh-6)/2 high, one from the top and one ending at the last pixel.
            return GeomBox{x, s.bottom ? gh - 1 : 0, (gw - 2 * a) / 3, (gh - a) / 2};
        };
        // Seat i takes owner colour i, matching the player index it becomes.
        const platform::Color colour = boarddraw::RgbsOwners()[static_cast<std::size_t>(i)];
        // Seat 0 starts as Human and the rest as AI:1; only the first two start visible, matching
        // the default of two players.
        auto button = vindlew::NewTextButton(i == 0 ? "Human" : "AI:1", fonter, nullptr,
                                             vindle::NewBopt(geom, s.anchor, 1, colour, i < 2));
        // Each click moves the seat on: Human, AI:1, AI:2, Human again.
        vindlew::Button* self = button.get();
        button->clicked = [self] {
            // Cycles through the label's type index: AI:2 is 2, plus one is 3, and modulo 3 gives
            // Human.
            self->Text = kTypeLabels[static_cast<std::size_t>(PlayerType(self->Text) + 1) % kTypeLabels.size()];
        };
        scn.buttons[static_cast<std::size_t>(i)] = button;
        grid->AddLeaf(button);
    }
    return grid;
}

void newSingleScn::update(Controller&) {
    const int n = std::stoi(getPlayers());
    // Runs every tick, so a change of the Players selector shows or hides seats at once; hidden
    // seats keep their labels.
    for (int i = 0; i < 6; ++i) buttons[static_cast<std::size_t>(i)]->Bopt.Visible = i < n;
}

void newSingleScn::start(Controller& c) {
    // Any mode other than Classic counts as One City, and any size other than S, M or L gives
    // index 3.
    const GameMode mode = getMode() == "Classic" ? GameMode::CityLess : GameMode::OneCity;
    const std::string size = getSize();
    const int mapMode = size == "S" ? 0 : size == "M" ? 1 : size == "L" ? 2 : 3;
    const int n = std::stoi(getPlayers());
    std::vector<int> types;
    // Only the first n seats are read; hidden seats are ignored even if their labels were changed.
    for (int i = 0; i < n; ++i) types.push_back(PlayerType(buttons[static_cast<std::size_t>(i)]->Text));
    loadOffGameScn(c, mode, mapMode, types);
}

void loadNewSingleScn(Controller& c) {
    auto scn = std::make_shared<newSingleScn>();
    auto root = vindle::NewRoot(platform::White);
    auto [mode, getMode] = c.newSelector(-3, "Mode    : ", {"Classic", "One City"}, 0);
    auto [size, getSize] = c.newSelector(-2, "Size    : ", {"S", "M", "L", "XL"}, 0);
    auto [players, getPlayers] = c.newSelector(-1, "Players : ", {"2", "3", "4", "5", "6"}, 0);
    scn->getMode = getMode;
    scn->getSize = getSize;
    scn->getPlayers = getPlayers;
    root->AddLayout(mode);
    root->AddLayout(size);
    root->AddLayout(players);
    // The grid follows the "Players" row's geometry.
    root->AddLayout(buttonsForChoosingPlayers(*scn, std::make_shared<vindle::Bopt>(SelectorRow(-1)), c.guiFont));
    newSingleScn* self = scn.get();
    Controller* ctl = &c;
    root->AddLeaf(c.newBoardNextButton(2.5, [self, ctl] { self->start(*ctl); }));
    root->AddLeaf(c.makeBackButton([ctl] { ctl->loadInitScn(); }));
    // Registered only as updater, since this screen takes no server messages.
    c.loadNextScene(nullptr, scn, root);
}

// --- The offline game ---

std::optional<int> offGameScn::findNextSelfPlayPlayer() {
    // Continues from currIndex rather than from zero, so humans already passed this round are not
    // offered again; update resets currIndex to 0 on each new state.
    for (; currIndex < static_cast<int>(selfPlayPlayers.size()); ++currIndex) {
        const int id = selfPlayPlayers[static_cast<std::size_t>(currIndex)];
        if (!w->PlayerAt(id).Ready()) return id;
    }
    return std::nullopt;
}

void offGameScn::submit(corewrapper::Player& p, const std::string& text) {
    if (!p.SetBuffer(text)) return;  // refused: the human stays not ready and may submit again
    if (selfPlayPlayers.empty()) return;
    // With a shared screen, hands it to the next human still owing an order, or to nobody once all
    // are ready.
    gameScn->SetYou(findNextSelfPlayPlayer());
}

void offGameScn::update(Controller& c) {
    if (!w->End()) {
        // Game time advances once per 60 ticks, independently of the turn steps below.
        if (++timeStepCounter == 60) {
            w->TimeStep();
            timeStepCounter = 0;
        }
        const int64_t now = NowMs(c);
        // At most one computer order is taken per tick, and none until aiSpeed ms have passed
        // since the current state began.
        if (aiChan && now - lastUpdateTime > aiSpeed) {
            auto r = aiChan->TryReceive();
            if (r.status == coreutils::AIQueue::Status::Value) {
                if (!w->PlayerAt(r.value->pid).SetBuffer(r.value->text)) {
                    // A computer order that the player refuses stops the game with a programming
                    // error.
                    throw ProgrammingError("wrong AI buffer: " + r.value->text);
                }
            } else if (r.status == coreutils::AIQueue::Status::Closed) {
                // Only once the queue has closed is a step tried below.
                aiChan.reset();
            }
        }
        // A new state restarts the timer, starts the computers on it and restarts the hand-over
        // from the first human.
        if (!aiChan && w->TryStep().nextState) {
            lastUpdateTime = now;
            aiChan = w->Board().StartAI();
            gameScn->NewStateDetected();
            if (!selfPlayPlayers.empty()) {
                currIndex = 0;
                gameScn->SetYou(findNextSelfPlayPlayer());
            }
        }
        // The flag allows one attempt per game, even when writing fails.
        if (w->End() && !recorded && !c.recordPath.empty()) {
            recorded = true;
            // The player asked for it: a failure to write is reported, the game goes on.
            const auto path = std::filesystem::path(c.recordPath) / corewrapper::SavedFileName(*w, NowMs(c));
            std::ofstream f(path, std::ios::binary);
            f << w->Serialize();
            if (!f) std::cerr << "zarvok: could not record the game in " << path.string() << "\n";
        }
    }
    gameScn->GuiUpdate();
}

std::shared_ptr<offGameScn> loadOffGameScn(Controller& c, GameMode mode, int mapMode,
                                           const std::vector<int>& playerTypes) {
    auto scn = std::make_shared<offGameScn>();
    const int64_t seed = c.nextGameSeedAndUpdate();
    scn->w = corewrapper::NewOffline(mode, seed, mapMode, playerTypes);
    std::vector<int> humans;
    for (std::size_t i = 0; i < playerTypes.size(); ++i) {
        if (playerTypes[i] == 0) humans.push_back(static_cast<int>(i));
    }
    // A lone human keeps the screen throughout, so hand-over is set up only for two or more.
    if (humans.size() >= 2) scn->selfPlayPlayers = humans;
    scn->currIndex = 0;
    // The computers start on the first state at once, but their orders are held back until aiSpeed
    // (1000 ms) after lastUpdateTime.
    scn->aiChan = scn->w->Board().StartAI();
    scn->aiSpeed = 1000;
    scn->lastUpdateTime = NowMs(c);
    offGameScn* self = scn.get();
    Controller* ctl = &c;
    // The view follows the first human seat, or none when only computers play; the result of a
    // feelings change is dropped.
    auto [g, root] = game::NewGame(
        std::make_shared<const game::Resources>(c.loadGameResources()), c.vindleController, scn->w,
        humans.empty() ? std::nullopt : std::optional<int>(humans.front()),
        [](corewrapper::Player& p, corewrapper::PlayerFeelings f) { (void)p.SetFeelings(f); },
        [self](corewrapper::Player& p, const std::string& text) { self->submit(p, text); },
        [ctl] { ctl->loadInitScn(); }, true, true);
    scn->gameScn = g;
    c.loadNextScene(nullptr, scn, root);
    return scn;
}

}  // namespace zarvok::gui
