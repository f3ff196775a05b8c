#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/image.h"
#include "platform/input.h"

namespace zarvok::platform {

inline constexpr int kTicksPerSecond = 60;

// What a running game can ask of the library during its calls.
class Engine {
public:
    virtual ~Engine() = default;
    virtual const InputState& Input() const = 0;
    // Physical pixels per window unit of the monitor.
    virtual double DeviceScaleFactor() const = 0;
    virtual double ActualTPS() const = 0;
    virtual double ActualFPS() const = 0;
    // Ticks run since start.
    virtual std::int64_t CurrentTicks() const = 0;
    // Ends the run loop after the current frame, as closing the window does.
    virtual void Quit() = 0;
};

// An error that ends the run loop; absent means carry on.
using LoopError = std::optional<std::string>;

// The contract between the library and a game.
class Game {
public:
    virtual ~Game() = default;
    // Once per tick, 60 times a second.
    virtual LoopError Update(Engine& e) = 0;
    // Once per frame into the logical screen, which still holds the previous
    // frame: a game draws all of it (so the library spends no full-screen fill).
    virtual void Draw(Engine& e, Image& screen) = 0;
    // Window's outside size -> logical screen size.
    virtual std::pair<int, int> Layout(Engine& e, int outsideWidth, int outsideHeight) = 0;
};

struct WindowOptions {
    std::string Title;
    int Width = 540;
    int Height = 540;
    bool Resizable = true;
    // When set, the window's first frame after this many ticks is saved as PNG
    // there (used by the window smoke test).
    std::optional<std::string> ScreenshotPath;
    std::int64_t ScreenshotAtTick = 0;
    // Whether the loop ends once the screenshot is saved.
    bool QuitAfterScreenshot = true;
    // Called once a second with the ticks and frames per second of that
    // second (what the debug line shows), for measuring.
    std::function<void(double tps, double fps)> OnRates;
    // Called once, right after the first frame has been presented (the
    // start-up time measurement marks it).
    std::function<void()> OnFirstFrame;
};

// What RunGame throws when there is no display to open a window on (no X
// server, for instance), so that the caller can point to a virtual one.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the window and runs the game until the window is closed (returns no
// error) or Update returns an error (returned).
LoopError RunGame(Game& game, const WindowOptions& options);

}  // namespace zarvok::platform
