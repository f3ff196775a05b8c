// One frame of the UI framework (layout, one tick, draw) over a screen of 100
// widgets at 1280 x 720 on the software renderer; and a frame that catches up
// on three ticks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless.h"
#include "vindle/game.h"
#include "vindlew/button.h"
#include "vindlew/gray.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"

namespace {

using namespace zarvok;

std::shared_ptr<const platform::Font> MonoFromSourceTree() {
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "src/gui/resources/fonts" /
                      "dejavu_sans_mono_1.ttf";
    std::ifstream f(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return platform::Font::Parse(bytes);
}

// A grid cell of a 10 x 10 grid inside its parent's inner area.
vindle::Bopt Cell(int col, int row, int border) {
    return vindle::NewBopt(
        [=](int w, int h) {
            const int cw = w / 10, ch = h / 10;
            return vindle::GeomBox{col * cw + cw / 2, row * ch + ch / 2, cw - 4, ch - 4};
        },
        vindle::MM, border, std::nullopt, true);
}

class HundredWidgets : public vindle::ControllerInterface {
public:
    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        auto font = MonoFromSourceTree();
        auto fonter = vindlew::NewFonter(font, vindlew::HeightScaler(0.5));
        platform::Image icon = platform::Image::New(32, 32);
        icon.Fill({200, 60, 60, 255});
        auto root = vindle::NewRoot(platform::White);
        auto panel = vindle::NewLayout(vindle::NewBopt(
            [](int w, int h) { return vindle::GeomBox{10, 10, w - 20, h - 20}; }, vindle::LT, 2,
            platform::Color{230, 235, 245, 255}, true));
        enter = vindlew::NewTextButton("OK", fonter, [] {}, Cell(9, 9, 1));
        group = vindlew::NewTextFieldGroup(vc, enter);
        int n = 0;
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 10; ++col, ++n) {
                if (row == 9 && col == 9) {
                    panel->AddLeaf(enter);
                    continue;
                }
                switch (n % 5) {
                    case 0:
                        panel->AddLeaf(vindlew::NewTextButton("Button " + std::to_string(n), fonter, [] {},
                                                              Cell(col, row, 1)));
                        break;
                    case 1:
                        panel->AddLeaf(vindlew::NewText("Label " + std::to_string(n), fonter, vindle::LM, 0.2, 0,
                                                        platform::Black, Cell(col, row, 0)));
                        break;
                    case 2:
                        panel->AddLeaf(vindlew::NewImageButton(icon, [] {}, Cell(col, row, 1)));
                        break;
                    case 3:
                        panel->AddLeaf(vindlew::NewCheckImageButton(icon, Cell(col, row, 1)));
                        break;
                    default:
                        panel->AddLeaf(group->AddField(n % 2 ? "text" : "", fonter, "field", n % 3 == 0,
                                                       Cell(col, row, 1)));
                        break;
                }
            }
        }
        root->AddLayout(panel);
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override {
        group->Update();
        return nullptr;
    }
    std::shared_ptr<vindlew::Button> enter;
    std::shared_ptr<vindlew::TextFieldGroup> group;
};

// Frames of `ticks` ticks each: one as a rule, more when the window catches up.
void RunFrames(benchmark::State& state, int ticks) {
    platform::Headless screen(1280, 720);
    HundredWidgets app;
    vindle::Game game(app, nullptr);
    // Settle: the first ticks build the tree and the faces.
    for (int i = 0; i < 3; ++i) screen.Frame(game);
    int step = 0;
    for (auto _ : state) {
        // The cursor wanders over the widgets, so hover looks change.
        screen.MoveMouse((step * 37) % 1280, (step * 23) % 720);
        ++step;
        screen.Frame(game, ticks);
    }
    benchmark::DoNotOptimize(screen.Pixel(640, 360));
}

void BM_VindleFrame100Widgets(benchmark::State& state) { RunFrames(state, 1); }
BENCHMARK(BM_VindleFrame100Widgets)->Unit(benchmark::kMillisecond);

// A frame in which the window catches up on three ticks, each laid out anew.
void BM_VindleCatchUpFrame100Widgets(benchmark::State& state) { RunFrames(state, 3); }
BENCHMARK(BM_VindleCatchUpFrame100Widgets)->Unit(benchmark::kMillisecond);

}  // namespace
