#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

namespace zarvok::platform {

class Renderer;
class VideoSubsystem;

// The library without a window, for tests: SDL's dummy video driver, a
// software renderer, and a screen image the size the game's Layout asks for.
// Ticks and frames run when the test says; synthetic input goes through the
// same event path as a real window's. One at a time per process.
class Headless : public Engine {
public:
    Headless(int outsideWidth, int outsideHeight, double deviceScale = 1.0);
    ~Headless() override;
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Engine
    const InputState& Input() const override { return input_; }
    double DeviceScaleFactor() const override { return scale_; }
    double ActualTPS() const override { return kTicksPerSecond; }
    double ActualFPS() const override { return kTicksPerSecond; }
    std::int64_t CurrentTicks() const override { return ticks_; }
    void Quit() override { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // One frame as the window runs it: one tick, then a draw. With more ticks,
    // the frame in which the window catches up on ticks it fell behind by.
    LoopError Frame(Game& g, int ticks = 1);
    void Layout(Game& g);
    // One tick as the window runs it: takes the events that arrived, lays the
    // game out for the screen as it is now, runs one Update.
    LoopError Tick(Game& g);
    // Draws a frame into the screen.
    void Draw(Game& g);

    Image& Screen() { return screen_; }
    Color Pixel(int x, int y) const { return screen_.At(x, y); }
    void Resize(int outsideWidth, int outsideHeight);

    // Synthetic input in logical-screen pixels, queued as window events.
    void MoveMouse(int x, int y);
    void PressMouse();
    void ReleaseMouse();
    void FingerDown(TouchID id, int x, int y);
    void FingerMove(TouchID id, int x, int y);
    void FingerUp(TouchID id, int x, int y);
    void Type(const std::string& utf8);
    void PressKey(Key k);
    // Notches of the mouse wheel, positive away from the user.
    void TurnWheel(double notches);

private:
    void PumpEvents();

    std::shared_ptr<VideoSubsystem> video_;
    std::shared_ptr<Renderer> renderer_;
    InputState input_;
    Image screen_;
    int outW_, outH_;
    int mouseX_ = 0, mouseY_ = 0;
    double scale_;
    std::int64_t ticks_ = 0;
    bool quit_ = false;
};

}  // namespace zarvok::platform
