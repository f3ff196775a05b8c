// The program: settings from the command line, the window, the controller.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "gui/controller.h"
#include "gui_resources.h"
#include "main_pc/settings.h"
#include "platform/browser.h"
#include "platform/console.h"
#include "platform/engine.h"
#include "vindle/game.h"

namespace {

using namespace zarvok;

// As early as the program's own code runs: the start-up measurement counts
// from here.
const auto kProcessStart = std::chrono::steady_clock::now();

// The framework's game over a controller that is made once the window is
// open: the controller loads pictures, and pictures need the window's
// renderer.
class Program : public platform::Game {
public:
    explicit Program(gui::ControllerArgs args) : args_(std::move(args)) {}

    platform::LoopError Update(platform::Engine& e) override { return ui().Update(e); }
    void Draw(platform::Engine& e, platform::Image& screen) override { ui().Draw(e, screen); }
    std::pair<int, int> Layout(platform::Engine& e, int outsideWidth, int outsideHeight) override {
        return ui().Layout(e, outsideWidth, outsideHeight);
    }

private:
    vindle::Game& ui() {
        if (!ui_) {
            controller_ = std::make_unique<gui::Controller>(std::move(args_), resources::gui_resources());
            // No on-screen keyboard: the desktop has a real one, and the
            // mouse cursor stays enabled.
            ui_ = vindle::NewGame(*controller_, nullptr);
        }
        return *ui_;
    }

    gui::ControllerArgs args_;
    std::unique_ptr<gui::Controller> controller_;
    std::unique_ptr<vindle::Game> ui_;
};

// When ZARVOK_RATES_LOG names a file, every second appends one line to it:
// the ticks and the frames of that second (for measuring the loop).
std::function<void(double, double)> RatesLog() {
    const char* path = std::getenv("ZARVOK_RATES_LOG");
    if (!path || !*path) return {};
    return [file = std::string(path)](double tps, double fps) {
        std::ofstream(file, std::ios::app) << tps << ' ' << fps << '\n';
    };
}

// When ZARVOK_FIRST_FRAME_MARK names a file, the first frame writes there
// one line: the microseconds since the start, then the microseconds since
// 1970 (for a measurer that counts from its own start of the process). The
// file appears whole, through a rename.
std::function<void()> FirstFrameMark() {
    const char* path = std::getenv("ZARVOK_FIRST_FRAME_MARK");
    if (!path || !*path) return {};
    return [file = std::filesystem::path(path)] {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kProcessStart);
        const auto partial = std::filesystem::path(file) += ".part";
        std::ofstream(partial) << elapsed.count() << ' ' << main_pc::ClockSeed() << '\n';
        std::error_code ec;
        std::filesystem::rename(partial, file, ec);
        if (ec) std::cerr << "zarvok: cannot write the first-frame mark " << file << ": " << ec.message() << '\n';
    };
}

int Run(int argc, char** argv) {
    const auto parsed = main_pc::ParseArgs(argc, argv);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "zarvok: " << *error << "\n\n" << main_pc::Usage("zarvok");
        // The whole usage does not read well in a box: a pointer to it does.
        platform::ShowErrorBox(*error + "\n\n\"zarvok --help\" in a command prompt lists the options.");
        return 2;
    }
    const auto& settings = std::get<main_pc::Settings>(parsed);
    if (settings.Help) {
        std::cout << main_pc::Usage("zarvok");
        return 0;
    }
    platform::WindowOptions window;
    window.Title = "Zarvok";
    window.Width = 540;
    window.Height = 540;
    window.Resizable = true;
    window.OnFirstFrame = FirstFrameMark();
    window.OnRates = RatesLog();
    Program program(main_pc::ControllerArgsOf(settings, main_pc::ClockSeed(), platform::OpenBrowser));
    if (const auto err = platform::RunGame(program, window)) {
        std::cerr << "zarvok: " << *err << '\n';
        platform::ShowErrorBox(*err);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::UseParentConsole();
    try {
        return Run(argc, argv);
    } catch (const platform::NoDisplayError& e) {
        std::cerr << "zarvok: no display to open the window on (" << e.what() << ").\n"
                  << "Without a screen, run it under a virtual X display, for example:\n"
                  << "  xvfb-run -a " << (argc > 0 && argv[0] ? argv[0] : "zarvok") << '\n';
        platform::ShowErrorBox(std::string("No display to open the window on (") + e.what() + ").");
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "zarvok: " << e.what() << '\n';
        platform::ShowErrorBox(e.what());
        return 1;
    }
}
