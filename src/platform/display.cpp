/*
 * Sets up SDL's video and keeps the renderer's drawing state. VideoSubsystem starts and stops
 * SDL's video and events, refusing display-less fallback drivers unless headless or asked for by
 * name. Renderer remembers the current target and clip so repeated Target calls skip SDL calls. A
 * process-wide weak slot holds the current renderer that NewTargetTexture draws with, and
 * Texture::ScaledCopy keeps up to three scaled copies per texture, drawing one again when the
 * texture's version has changed.
 */
#include "platform/display_internal.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace zarvok::platform {

namespace {
// The slot holds a weak_ptr, so it never keeps a renderer alive: once its last owner lets go,
// CurrentRenderer throws.
std::weak_ptr<Renderer>& CurrentSlot() {
    static std::weak_ptr<Renderer> slot;
    return slot;
}
}  // namespace

VideoSubsystem::VideoSubsystem(bool headless) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Queue drawing commands and run them together; reads and presents flush.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A headless start that fails throws a plain runtime_error; otherwise NoDisplayError, which
    // main catches to suggest a virtual display.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string what = std::string("SDL video: ") + SDL_GetError();
        if (headless) throw std::runtime_error(what);
        throw NoDisplayError(what);
    }
    // Without a display SDL falls back to drivers that draw nowhere: a window
    // there would be invisible and run forever. Only asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // For example: not headless, the driver "dummy" chosen and no hint set, so the video system is
    // closed again and NoDisplayError thrown; a hint naming "dummy" lets it stand.
    if (!headless && (name == "offscreen" || name == "dummy") &&
        (!asked || std::string_view(asked).find(name) == std::string_view::npos)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw NoDisplayError("SDL video: no display, only the \"" + name + "\" driver that shows nothing");
    }
}

VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

Renderer::Renderer(std::shared_ptr<VideoSubsystem> video, SdlPtr<SDL_Window> window, SdlPtr<SDL_Renderer> r,
                   SdlPtr<SDL_Surface> target)
    : video_(std::move(video)), window_(std::move(window)), surface_(std::move(target)), renderer_(std::move(r)) {}

Renderer::~Renderer() = default;

// Changing the target resets clip_ to an impossible rectangle, so the comparison below always sets
// the clip again for the new target.
void Renderer::Target(SDL_Texture* t, const Rect& clip) {
    if (defaultTarget_ || t != target_) {
        SDL_SetRenderTarget(renderer_.get(), t);
        target_ = t;
        defaultTarget_ = false;
        clip_ = {-1, -1, -1, -1};
    }
    if (clip != clip_) {
        const SDL_Rect c{clip.MinX, clip.MinY, clip.Width(), clip.Height()};
        SDL_RenderSetClipRect(renderer_.get(), &c);
        clip_ = clip;
    }
}

// The clip is cleared on every call, even when the default target is already set.
void Renderer::TargetDefault() {
    if (!defaultTarget_) {
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        defaultTarget_ = true;
        target_ = nullptr;
    }
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    clip_ = {-1, -1, -1, -1};
}

// A texture that goes away while it is the current target makes the renderer switch to the default
// target, so it never keeps drawing into that texture.
void Renderer::Forget(SDL_Texture* t) {
    if (!defaultTarget_ && t == target_) TargetDefault();
}

std::shared_ptr<Renderer> CurrentRenderer() {
    auto r = CurrentSlot().lock();
    if (!r) throw std::runtime_error("no display: open a window or a headless screen first");
    return r;
}

void SetCurrentRenderer(const std::shared_ptr<Renderer>& r) { CurrentSlot() = r; }

std::shared_ptr<Texture> NewTargetTexture(int w, int h) {
    auto r = CurrentRenderer();
    // SDL gets a texture of at least 1×1 while the Texture records the w and h that were asked
    // for.
    SdlPtr<SDL_Texture> t(SDL_CreateTexture(r->get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            std::max(w, 1), std::max(h, 1)));
    if (!t) throw std::runtime_error(std::string("texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    auto tex = std::make_shared<Texture>(r, std::move(t), w, h);
    // New targets start transparent.
    r->Target(tex->get(), {0, 0, w, h});
    // Without blending the clear writes transparent black exactly instead of mixing it with what
    // is there.
    SDL_SetRenderDrawBlendMode(r->get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r->get(), 0, 0, 0, 0);
    SDL_RenderClear(r->get());
    // Run the clear now: pixels uploaded into the texture right after must
    // not be cleared by a batched command that runs later.
    SDL_RenderFlush(r->get());
    return tex;
}

// A copy matching the source rectangle, size and filter is returned as it is while its version
// equals the texture's; a stale match is drawn again into the same copy.
std::shared_ptr<Texture> Texture::ScaledCopy(const Rect& src, int w, int h, bool linear) {
    Scaled* entry = nullptr;
    for (Scaled& s : scaled_) {
        if (s.src == src && s.w == w && s.h == h && s.linear == linear) {
            if (s.version == version_) return s.copy;
            entry = &s;  // stale: scale again into the same copy
        }
    }
    if (!entry) {
        // A few sizes per picture are enough; older ones go first.
        constexpr std::size_t kKept = 3;
        // A fourth size erases the oldest copy at the front; entry is taken only after push_back,
        // so it points into the vector as it is now.
        if (scaled_.size() == kKept) scaled_.erase(scaled_.begin());
        scaled_.push_back({src, w, h, linear, 0, NewTargetTexture(w, h)});
        entry = &scaled_.back();
    }
    renderer_->Target(entry->copy->get(), {0, 0, w, h});
    SDL_SetTextureScaleMode(get(), linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Blending is off and tint and alpha reset, so the copy gets the source's pixels, alpha
    // included, whatever a previous draw set; blending is switched back on afterwards.
    SDL_SetTextureBlendMode(get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(get(), 255, 255, 255);
    SDL_SetTextureAlphaMod(get(), 255);
    const SDL_Rect from{src.MinX, src.MinY, src.Width(), src.Height()};
    SDL_RenderCopy(renderer_->get(), get(), &from, nullptr);
    SDL_SetTextureBlendMode(get(), SDL_BLENDMODE_BLEND);
    // The copy takes over the texture's opaque flag and version, so the next call with the same
    // arguments returns it without drawing.
    entry->copy->SetOpaque(opaque_);
    entry->version = version_;
    return entry->copy;
}

}  // namespace zarvok::platform
