#pragma once

// SDL-facing internals of the platform library; not installed for other packages.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geom.h"

namespace zarvok::platform {

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// Holds SDL's video subsystem for as long as it lives (SDL counts these).
class VideoSubsystem {
public:
    explicit VideoSubsystem(bool headless);
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

// The one renderer of the process. Textures keep it alive so that none is
// destroyed after it.
class Renderer {
public:
    // Either a window (on screen) or a target surface (headless) goes with the renderer.
    Renderer(std::shared_ptr<VideoSubsystem> video, SdlPtr<SDL_Window> window, SdlPtr<SDL_Renderer> r,
             SdlPtr<SDL_Surface> target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* get() const { return renderer_.get(); }
    // Switches the render target and clip rectangle only when they change.
    void Target(SDL_Texture* t, const Rect& clip);
    void TargetDefault();
    // The texture is about to be destroyed. SDL falls back to the default
    // target when the current one goes, and a new texture may get the same
    // address: without this, drawing into it would land on the default target.
    void Forget(SDL_Texture* t);

private:
    std::shared_ptr<VideoSubsystem> video_;
    SdlPtr<SDL_Window> window_;    // outlives the renderer drawing into it
    SdlPtr<SDL_Surface> surface_;  // target of the headless renderer; outlives the renderer
    SdlPtr<SDL_Renderer> renderer_;
    SDL_Texture* target_ = nullptr;
    bool defaultTarget_ = true;
    Rect clip_{-1, -1, -1, -1};
};

// The renderer that images are created with, while a display exists.
std::shared_ptr<Renderer> CurrentRenderer();
void SetCurrentRenderer(const std::shared_ptr<Renderer>& r);

class Texture {
public:
    Texture(std::shared_ptr<Renderer> r, SdlPtr<SDL_Texture> t, int w, int h)
        : renderer_(std::move(r)), texture_(std::move(t)), w_(w), h_(h) {}
    ~Texture() { renderer_->Forget(texture_.get()); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    SDL_Texture* get() const { return texture_.get(); }
    Renderer& renderer() const { return *renderer_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Every drawing into the texture calls this, so that copies made from it
    // know they are stale.
    void Written() {
        ++version_;
        opaque_ = false;
    }
    std::uint64_t Version() const { return version_; }
    // Whether every pixel is known to be opaque (filled whole with an opaque
    // colour, or decoded so): such a picture is copied instead of blended,
    // which gives the same pixels faster.
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool opaque = true) { opaque_ = opaque; }

    // The part src of this texture scaled to w x h once, reused while the
    // texture is unchanged: a software renderer scales and blends a picture
    // several times slower than it blends one of the right size. Widgets draw
    // the same pictures at the same sizes every frame.
    std::shared_ptr<Texture> ScaledCopy(const Rect& src, int w, int h, bool linear);

private:
    struct Scaled {
        Rect src;
        int w, h;
        bool linear;
        std::uint64_t version;
        std::shared_ptr<Texture> copy;
    };
    std::shared_ptr<Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    int w_, h_;
    std::uint64_t version_ = 0;
    bool opaque_ = false;
    std::vector<Scaled> scaled_;
};

// A render-target texture of the given size with alpha blending and linear filtering.
std::shared_ptr<Texture> NewTargetTexture(int w, int h);

}  // namespace zarvok::platform

#include <functional>
#include <utility>

#include "platform/input.h"

namespace zarvok::platform {

// Window points -> logical-screen pixels.
using PointMapper = std::function<std::pair<double, double>(double, double)>;

// Hands one SDL event to the input state. Finger positions arrive as fractions
// of the window (windowW x windowH points). Returns true for a quit request.
bool FeedEvent(const SDL_Event& e, InputState& in, const PointMapper& toLogical, double windowW, double windowH);

}  // namespace zarvok::platform
