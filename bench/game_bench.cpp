// One frame (layout, one tick, draw) of the game screen at 1920 x 1080 on the
// software renderer: an XL Classic map, six players in the middle of the
// game, the user's planned moves on the map, the help arrows of the previous
// movement and the player panel open.

#include <benchmark/benchmark.h>

#include "bench_game_resources.h"
#include "game/game_screen.h"
#include "game/panels.h"
#include "platform/headless.h"
#include "scenarios.h"
#include "vindle/game.h"

namespace {

using namespace zarvok;

class GameScreenApp : public vindle::ControllerInterface {
public:
    explicit GameScreenApp(corewrapper::GameMode mode) : wrapper(game::scenarios::MidGame(mode, 3, 6, 11, 40)) {}

    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        auto res = std::make_shared<const game::Resources>(
            game::loadGameResources(resources::bench_game_resources()));
        const int you = game::scenarios::FirstAlive(*wrapper);
        auto [g, root] = game::NewGame(res, vc, wrapper, you, nullptr, nullptr, nullptr, true, true);
        screen = g;
        auto& data = *screen->Data();
        data.currState = 2 * data.coreDriver->HistoryBoardStates() - 2;
        game::scenarios::PlanMoves(*data.coreDriver, *wrapper, you, 3);
        screen->infobox->Show();
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override {
        screen->GuiUpdate();
        return nullptr;
    }

    std::shared_ptr<corewrapper::Wrapper> wrapper;
    std::shared_ptr<game::Game> screen;
};

void RunGameScreen(benchmark::State& state, corewrapper::GameMode mode, bool panning) {
    platform::Headless display(1920, 1080);
    GameScreenApp app(mode);
    vindle::Game game(app, nullptr);
    for (int i = 0; i < 3; ++i) display.Frame(game);
    int step = 0;
    for (auto _ : state) {
        // The pointer wanders over the map and the panels.
        display.MoveMouse((step * 97) % 1920, (step * 53) % 1080);
        ++step;
        // A map being dragged redraws its edges every frame.
        if (panning) {
            auto& c = *app.screen->Data()->camera;
            c.Jump(c.GamePoint(), {c.PixelPoint().X + (step % 2 ? 3 : -3), c.PixelPoint().Y});
        }
        display.Frame(game);
    }
    benchmark::DoNotOptimize(display.Pixel(960, 540));
}

void BM_GameScreenFrameXLClassic(benchmark::State& state) {
    RunGameScreen(state, corewrapper::GameMode::CityLess, false);
}
BENCHMARK(BM_GameScreenFrameXLClassic)->Unit(benchmark::kMillisecond);

void BM_GameScreenFrameXLOneCity(benchmark::State& state) {
    RunGameScreen(state, corewrapper::GameMode::OneCity, false);
}
BENCHMARK(BM_GameScreenFrameXLOneCity)->Unit(benchmark::kMillisecond);

// The same while the map is dragged: the camera moves every frame.
void BM_GameScreenFrameXLClassicPanning(benchmark::State& state) {
    RunGameScreen(state, corewrapper::GameMode::CityLess, true);
}
BENCHMARK(BM_GameScreenFrameXLClassicPanning)->Unit(benchmark::kMillisecond);

}  // namespace
