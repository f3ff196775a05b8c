/*
 * Opens a window with an SDL renderer and runs a game loop at kTicksPerSecond. Each pass runs
 * every tick that is due, and each tick pumps events, lays out the screen, makes the new input
 * current and calls Update. The pass then draws and presents once. The game draws into a screen
 * image at its logical size, which is scaled to fit the window's drawable, centred, with black
 * bars. Cursor and touch positions are mapped back through the same placement. RunGame builds the
 * engine and runs it until quit or an error.
 */
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/display_internal.h"
#include "platform/engine.h"

namespace zarvok::platform {

namespace {

using Clock = std::chrono::steady_clock;

class WindowEngine : public Engine {
public:
    explicit WindowEngine(const WindowOptions& o) {
        video_ = std::make_shared<VideoSubsystem>(false);
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        SdlPtr<SDL_Window> window(SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                   o.Width, o.Height, flags));
        if (!window) throw std::runtime_error(std::string("window: ") + SDL_GetError());
        // A raw pointer is kept; the window itself passes into the Renderer below.
        window_ = window.get();
        SdlPtr<SDL_Renderer> r(
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC));
        // An accelerated renderer with target textures and vsync comes first; when none can be
        // made, a software renderer is used.
        if (!r) r.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE));
        if (!r) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
        renderer_ = std::make_shared<Renderer>(video_, std::move(window), std::move(r), nullptr);
        SetCurrentRenderer(renderer_);
        // Text input is switched on so typed characters arrive as text events for OnText.
        SDL_StartTextInput();
    }
    ~WindowEngine() override {
        // The screen image, and the texture it holds, is let go before the current renderer is
        // cleared.
        screen_ = Image();
        SetCurrentRenderer(nullptr);
    }

    const InputState& Input() const override { return input_; }
    // Drawable pixels per window unit: a window 800 wide with a 1600-pixel drawable gives 2. A
    // zero-width window gives 1.
    double DeviceScaleFactor() const override {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_->get(), &dw, &dh);
        return ww > 0 ? static_cast<double>(dw) / ww : 1.0;
    }
    double ActualTPS() const override { return tps_; }
    double ActualFPS() const override { return fps_; }
    std::int64_t CurrentTicks() const override { return ticks_; }
    void Quit() override { quit_ = true; }

    LoopError Run(Game& g, const WindowOptions& o) {
        const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kTicksPerSecond));
        auto next = Clock::now();
        auto statsStart = Clock::now();
        int statTicks = 0, statFrames = 0;
        bool shot = false;
        bool presented = false;
        // The first events already need a screen to land on.
        LayoutScreen(g);
        while (!quit_) {
            // Catch up on missed ticks without drawing in between, but never
            // run ahead of the clock; after a long stall, skip rather than race.
            auto now = Clock::now();
            // After a stall of more than ten ticks the schedule is reset to one tick in the past.
            // Since next then reaches now exactly, two ticks run instead of the whole backlog.
            if (now - next > tick * 10) next = now - tick;
            while (next <= now && !quit_) {
                // Every tick sees the tree laid out for the window as it is
                // after its events, even when the tick before switched screens.
                PumpEvents();
                LayoutScreen(g);
                input_.StartTick();
                ++ticks_;
                ++statTicks;
                // An error from Update ends the loop at once and is returned.
                if (LoopError err = g.Update(*this)) return err;
                next += tick;
            }
            g.Draw(*this, screen_);
            Present();
            // The callback runs once, after the first frame has been presented.
            if (!presented && o.OnFirstFrame) o.OnFirstFrame();
            presented = true;
            ++statFrames;
            // Taken once, the first frame at or after the requested tick, from the screen just
            // drawn.
            if (o.ScreenshotPath && !shot && ticks_ >= o.ScreenshotAtTick) {
                shot = true;
                if (!screen_.SavePNG(*o.ScreenshotPath)) return "screenshot failed: " + *o.ScreenshotPath;
                if (o.QuitAfterScreenshot) quit_ = true;
            }
            // Rates are measured over windows of at least one second, then the counters restart.
            const auto elapsed = std::chrono::duration<double>(Clock::now() - statsStart).count();
            if (elapsed >= 1.0) {
                tps_ = statTicks / elapsed;
                fps_ = statFrames / elapsed;
                if (o.OnRates) o.OnRates(tps_, fps_);
                statTicks = statFrames = 0;
                statsStart = Clock::now();
            }
            const auto wait = next - Clock::now();
            // SDL_Delay takes whole milliseconds, so waits under 1 ms are skipped and the loop
            // checks the clock again.
            if (wait > Clock::duration::zero())
                SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
        }
        return std::nullopt;
    }

private:
    // The game chooses the logical size from the window size in window units. Both sides are
    // raised to at least 1.
    void LayoutScreen(Game& g) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        auto [w, h] = g.Layout(*this, ww, wh);
        w = std::max(w, 1);
        h = std::max(h, 1);
        // A new, transparent screen is made only when the size changes.
        if (!screen_.Valid() || screen_.Width() != w || screen_.Height() != h) screen_ = Image::New(w, h);
    }

    // Where the logical screen lies in the window's drawable, scaled to fit.
    SDL_FRect Placement() const {
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(renderer_->get(), &dw, &dh);
        // Drawable 1600×900 and screen 320×240 give s = min(5, 3.75) = 3.75. The screen then
        // covers 1200×900 starting at x = 200.
        const double s = std::min(static_cast<double>(dw) / screen_.Width(), static_cast<double>(dh) / screen_.Height());
        const double w = screen_.Width() * s, h = screen_.Height() * s;
        return {static_cast<float>((dw - w) / 2), static_cast<float>((dh - h) / 2), static_cast<float>(w),
                static_cast<float>(h)};
    }

    void PumpEvents() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const double dpi = DeviceScaleFactor();
        const SDL_FRect p = Placement();
        const double s = screen_.Valid() ? p.w / screen_.Width() : 1.0;
        // Window units times the scale factor give drawable pixels, and removing the placement
        // gives logical pixels. With the example above and a factor of 1, x = 800 maps to (800 −
        // 200) / 3.75 = 160.
        const PointMapper toLogical = [&](double x, double y) {
            return std::pair{(x * dpi - p.x) / s, (y * dpi - p.y) / s};
        };
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (FeedEvent(e, input_, toLogical, ww, wh)) quit_ = true;
    }

    void Present() {
        renderer_->TargetDefault();
        SDL_Renderer* r = renderer_->get();
        // The clear paints the bars around the placed screen black.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        const SDL_FRect to = Placement();
        SDL_RenderCopyF(r, screen_.texture()->get(), nullptr, &to);
        SDL_RenderPresent(r);
    }

    std::shared_ptr<VideoSubsystem> video_;
    SDL_Window* window_ = nullptr;  // owned by the renderer
    std::shared_ptr<Renderer> renderer_;
    InputState input_;
    Image screen_;
    std::int64_t ticks_ = 0;
    double tps_ = 0, fps_ = 0;
    bool quit_ = false;
};

}  // namespace

// The engine lives only for the run; closing the window and renderer follows when it goes out of
// scope.
LoopError RunGame(Game& game, const WindowOptions& options) {
    WindowEngine engine(options);
    return engine.Run(game, options);
}

}  // namespace zarvok::platform
