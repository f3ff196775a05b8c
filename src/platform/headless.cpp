/*
 * Provides the Engine interface without a window. The constructor brings up a headless video
 * subsystem and a software renderer, then makes that renderer current so images are created on it.
 * Tests queue synthetic SDL events through the input methods, and Tick pumps them into InputState
 * through FeedEvent, lays the game out and runs Update. Draw renders into the screen image. Finger
 * events are encoded as fractions of the current screen size, so they depend on Layout having
 * created the screen before they are queued.
 */
#include "platform/headless.h"

#include <cstring>
#include <stdexcept>

#include "platform/display_internal.h"

namespace zarvok::platform {

Headless::Headless(int outsideWidth, int outsideHeight, double deviceScale)
    : outW_(outsideWidth), outH_(outsideHeight), scale_(deviceScale) {
    video_ = std::make_shared<VideoSubsystem>(true);
    // The small surface exists only so the software renderer has something to bind to. Drawing
    // goes to target textures, which Renderer::Target switches between.
    SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) throw std::runtime_error(std::string("headless surface: ") + SDL_GetError());
    SdlPtr<SDL_Renderer> r(SDL_CreateSoftwareRenderer(target.get()));
    if (!r) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    // No window is passed. The Renderer takes the surface and keeps it alive for as long as the
    // renderer draws into it.
    renderer_ = std::make_shared<Renderer>(video_, nullptr, std::move(r), std::move(target));
    SetCurrentRenderer(renderer_);
    // Events left over from an earlier screen in this process belong to nobody.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Queued events that were never pumped are discarded, and the current renderer is cleared, so no
// later screen or image picks up this instance's renderer.
Headless::~Headless() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SetCurrentRenderer(nullptr);
}

void Headless::Resize(int outsideWidth, int outsideHeight) {
    outW_ = outsideWidth;
    outH_ = outsideHeight;
}

void Headless::Layout(Game& g) {
    auto [w, h] = g.Layout(*this, outW_, outH_);
    // The size is clamped to at least 1 because Image::New throws on sizes of zero or less, so a
    // layout of (0, 0) gives a 1 x 1 screen. The screen is recreated only when its size changes;
    // otherwise the previous frame's pixels stay in it.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!screen_.Valid() || screen_.Width() != w || screen_.Height() != h) screen_ = Image::New(w, h);
}

void Headless::PumpEvents() {
    // Before the first layout, the outside size is used in place of the screen size. With the
    // identity mapping, fractions scaled back by the screen size yield the same logical pixels
    // that FingerEvent encoded.
    const double w = screen_.Valid() ? screen_.Width() : outW_, h = screen_.Valid() ? screen_.Height() : outH_;
    const PointMapper identity = [](double x, double y) { return std::pair{x, y}; };
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (FeedEvent(e, input_, identity, w, h)) quit_ = true;
}

LoopError Headless::Tick(Game& g) {
    PumpEvents();
    Layout(g);
    // StartTick runs after this tick's events have been fed and before Update, following the order
    // the window loop uses.
    input_.StartTick();
    ++ticks_;
    return g.Update(*this);
}

void Headless::Draw(Game& g) {
    // A draw without any earlier tick still lays out first, so the game never receives an invalid
    // screen.
    if (!screen_.Valid()) Layout(g);
    g.Draw(*this, screen_);
}

LoopError Headless::Frame(Game& g, int ticks) {
    // An error from any tick stops the frame before its draw and is returned unchanged.
    for (int i = 0; i < ticks; ++i)
        if (LoopError err = Tick(g)) return err;
    Draw(g);
    return std::nullopt;
}

namespace {
void Push(SDL_Event& e) {
    if (SDL_PushEvent(&e) < 0) throw std::runtime_error(std::string("event queue: ") + SDL_GetError());
}
}  // namespace

void Headless::MoveMouse(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // The position is stored because button events carry a position too. PressMouse and
    // ReleaseMouse reuse the last MoveMouse point, or (0, 0) if none has been made.
    mouseX_ = x;
    mouseY_ = y;
    Push(e);
}

void Headless::PressMouse() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = mouseX_;
    e.button.y = mouseY_;
    Push(e);
}

void Headless::ReleaseMouse() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = mouseX_;
    e.button.y = mouseY_;
    Push(e);
}

namespace {
// For x = 10 on a 100-pixel-wide screen the fraction is 0.105. PumpEvents multiplies it by 100 to
// get 10.5, which still lies inside pixel 10.
SDL_Event FingerEvent(Uint32 type, TouchID id, int x, int y, const Image& screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // Pixel centres, so that the position survives the trip through fractions.
    e.tfinger.x = static_cast<float>((x + 0.5) / screen.Width());
    e.tfinger.y = static_cast<float>((y + 0.5) / screen.Height());
    return e;
}
}  // namespace

void Headless::FingerDown(TouchID id, int x, int y) {
    SDL_Event e = FingerEvent(SDL_FINGERDOWN, id, x, y, screen_);
    Push(e);
}
void Headless::FingerMove(TouchID id, int x, int y) {
    SDL_Event e = FingerEvent(SDL_FINGERMOTION, id, x, y, screen_);
    Push(e);
}
void Headless::FingerUp(TouchID id, int x, int y) {
    SDL_Event e = FingerEvent(SDL_FINGERUP, id, x, y, screen_);
    Push(e);
}

void Headless::Type(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Text longer than the event buffer minus one byte is cut off. The zero-initialised event
    // keeps the terminating byte.
    std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
    Push(e);
}

void Headless::PressKey(Key k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    switch (k) {
        case Key::Enter:
            e.key.keysym.sym = SDLK_RETURN;
            break;
        case Key::Tab:
            e.key.keysym.sym = SDLK_TAB;
            break;
        case Key::Backspace:
            e.key.keysym.sym = SDLK_BACKSPACE;
            break;
        case Key::Escape:
            e.key.keysym.sym = SDLK_ESCAPE;
            break;
        case Key::Left:
            e.key.keysym.sym = SDLK_LEFT;
            break;
        case Key::Right:
            e.key.keysym.sym = SDLK_RIGHT;
            break;
    }
    // Each press is queued as a down followed by an up, like a real keystroke. FeedEvent acts only
    // on the down.
    Push(e);
    SDL_Event up = e;
    up.type = SDL_KEYUP;
    Push(up);
}

void Headless::TurnWheel(double notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // wheel.y holds the notches truncated toward zero (1.5 becomes 1). FeedEvent reads preciseY,
    // which keeps the full 1.5.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = static_cast<float>(notches);
    Push(e);
}

}  // namespace zarvok::platform
