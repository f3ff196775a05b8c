// Shows the game screen in a real window for a few seconds, saves a
// screenshot and reports the loop's ticks and frames per second each second
// (what the debug line shows). Run under a virtual X server:
//
//   zarvok-game-window SCENARIO OUT.png [SECONDS [WIDTH HEIGHT]]
//
// Scenarios: classic-negotiation, classic-moves, classic-history,
// classic-end, onecity-negotiation, onecity-moves, onecity-end, menu (on an M
// map), classic-xl and onecity-xl (six players on an XL map).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corewrapper/selfplay.h"
#include "game/game_screen.h"
#include "game/panels.h"
#include "game_window_resources.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "scenarios.h"
#include "vindle/game.h"

using namespace zarvok;
using corewrapper::GameMode;

namespace {

struct Scenario {
    std::shared_ptr<corewrapper::Wrapper> wrapper;
    std::optional<int> you;
    // Applied to the screen once it is made.
    std::function<void(game::Game&)> arrange;
    bool pressEscape = false;
};

std::shared_ptr<corewrapper::Wrapper> NewGameOf(GameMode mode, int mapMode, std::vector<int> types) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < types.size(); ++i) names.push_back(i == 0 ? "You" : "AI:1 #" + std::to_string(i));
    return corewrapper::newWrapper(mode, mapMode, 5, names, std::vector<double>(types.size(), 1500.0), types,
                                   corewrapper::TimeMode::Normal, 300, 5);
}

void ToLatest(game::Game& g) {
    auto& d = *g.Data();
    d.currState = 2 * d.coreDriver->HistoryBoardStates() - 2;
}

// The user proposes the first two nodes that may be taken.
void ProposeTwo(game::Game& g) {
    auto& d = *g.Data();
    const int n = static_cast<int>(d.coreDriver->GetNodesAsVecF().size());
    for (int nid = 0, taken = 0; nid < n && taken < 2; nid += 7) {
        const auto before = d.coreDriver->GetMoveBuffer(*d.you).first;
        d.coreDriver->Tap(*d.you, nid);
        if (d.coreDriver->GetMoveBuffer(*d.you).first != before || taken == 0) ++taken;
    }
}

Scenario Make(const std::string& name) {
    const GameMode mode = name.rfind("onecity", 0) == 0 ? GameMode::OneCity : GameMode::CityLess;
    if (name == "classic-negotiation" || name == "onecity-negotiation") {
        return {NewGameOf(mode, 1, {0, 1, 1, 1}), 0, ProposeTwo};
    }
    if (name == "classic-moves" || name == "onecity-moves" || name == "classic-history" || name == "menu" ||
        name == "classic-xl" || name == "onecity-xl") {
        const bool xl = name.ends_with("-xl");
        auto w = xl ? game::scenarios::MidGame(mode, 3, 6, 11, 40) : game::scenarios::MidGame(mode, 1, 4, 11, 14);
        const int you = game::scenarios::FirstAlive(*w);
        return {w, you, [you, w, name](game::Game& g) {
                    ToLatest(g);
                    game::scenarios::PlanMoves(*g.Data()->coreDriver, *w, you, 2);
                    if (name == "classic-history") g.Data()->currState -= 1;
                    if (name != "classic-history" && name != "menu") g.infobox->Show();
                },
                name == "menu"};
    }
    if (name == "classic-end" || name == "onecity-end") {
        std::shared_ptr<corewrapper::Wrapper> w =
            corewrapper::PlaySelfGame(mode, 0, {1, 1, 1}, 3, 5000).wrapper;
        return {w, 0, [](game::Game& g) {
                    ToLatest(g);
                    g.infobox->Show();
                    g.tutorialBox->Bopt.Visible = true;
                }};
    }
    return {};
}

// The screen in a window, with the loop's rates recorded once a second.
class Window : public platform::Game, public vindle::ControllerInterface {
public:
    Window(Scenario s, int seconds) : scenario_(std::move(s)), seconds_(seconds), ui_(*this, nullptr) {}

    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        auto res = std::make_shared<const game::Resources>(
            game::loadGameResources(resources::game_window_resources()));
        auto [g, root] = game::NewGame(
            res, vc, scenario_.wrapper, scenario_.you,
            [](corewrapper::Player& p, corewrapper::PlayerFeelings f) { (void)p.SetFeelings(f); },
            [](corewrapper::Player& p, const std::string& text) { (void)p.SetBuffer(text); }, [] {}, true, true);
        screen_ = g;
        if (scenario_.arrange) scenario_.arrange(*screen_);
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override {
        screen_->GuiUpdate();
        return nullptr;
    }

    platform::LoopError Update(platform::Engine& e) override {
        auto err = ui_.Update(e);
        const auto t = e.CurrentTicks();
        if (t % 60 == 30) {  // mid-second: the loop updates its rates once a second
            tps_.push_back(e.ActualTPS());
            fps_.push_back(e.ActualFPS());
        }
        // The menu scenario opens the menu as a player does, with Escape.
        if (t == 5 && scenario_.pressEscape) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&key);
        }
        if (t >= seconds_ * 60) e.Quit();
        return err;
    }
    void Draw(platform::Engine& e, platform::Image& screen) override { ui_.Draw(e, screen); }
    std::pair<int, int> Layout(platform::Engine& e, int w, int h) override { return ui_.Layout(e, w, h); }

    std::vector<double> tps_, fps_;

private:
    Scenario scenario_;
    int seconds_;
    vindle::Game ui_;
    std::shared_ptr<game::Game> screen_;
};

std::string Line(std::vector<double> v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : " ") + std::to_string(static_cast<int>(x + 0.5));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zarvok-game-window SCENARIO OUT.png [SECONDS [WIDTH HEIGHT]]\n");
        return 2;
    }
    Scenario s = Make(argv[1]);
    if (!s.wrapper) {
        std::fprintf(stderr, "zarvok-game-window: no scenario %s\n", argv[1]);
        return 2;
    }
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 2;
    platform::WindowOptions o;
    o.Title = "Zarvok";
    o.Width = argc > 5 ? std::atoi(argv[4]) : 960;
    o.Height = argc > 5 ? std::atoi(argv[5]) : 540;
    o.ScreenshotPath = argv[2];
    o.ScreenshotAtTick = std::min(seconds * 60 - 5, 90);
    o.QuitAfterScreenshot = false;
    Window w(std::move(s), seconds);
    if (std::getenv("ZARVOK_GAME_WINDOW_HEADLESS")) {
        // The same screen drawn off screen, to tell the window's part from the screen's.
        platform::Headless display(o.Width, o.Height);
        for (int i = 0; i < 10; ++i) display.Frame(w);
        return display.Screen().SavePNG(argv[2]) ? 0 : 1;
    }
    if (auto err = platform::RunGame(w, o)) {
        std::fprintf(stderr, "zarvok-game-window: %s\n", err->c_str());
        return 1;
    }
    std::printf("TPS per second: %s\nFPS per second: %s\n", Line(w.tps_).c_str(), Line(w.fps_).c_str());
    // The pictures reached the window: the help button is not blank.
    platform::Headless check(8, 8);
    std::FILE* f = std::fopen(argv[2], "rb");
    if (!f) {
        std::fprintf(stderr, "zarvok-game-window: no screenshot at %s\n", argv[2]);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    const platform::Image shot = platform::Image::DecodePNG(bytes);
    const int side = vindle::NiceScaler(0.1, 0.08, 1.0)(shot.Width(), shot.Height()).first;
    int blank = 0;
    for (int x = side; x < 2 * side; ++x) blank += shot.At(x, side / 2) == platform::White;
    if (blank == side) {
        std::fprintf(stderr, "zarvok-game-window: the help button shows no picture\n");
        return 1;
    }
    return 0;
}
