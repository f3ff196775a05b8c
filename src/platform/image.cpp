/*
 * Implements Image as a view, given by bounds_, onto a shared Texture, so SubImage shares pixels
 * with the image it was cut from. Each drawing call first points the renderer at the destination
 * texture, clipped to the view's bounds. It then calls Written, which bumps the texture's version
 * and clears its opaque flag, and only then draws, so cached scaled copies and opacity stay
 * correct. Reads come back through the renderer as ARGB8888 words and are unpacked into Color;
 * writes pack the other way. DrawImage picks between a cached pre-scaled copy, a rotated copy and
 * a textured quad, depending on the transform.
 */
#include "platform/image.h"

#include <SDL_image.h>

#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/display_internal.h"

namespace zarvok::platform {

namespace {

// Turns a colour-scale factor into a modulation byte. NaN and values of 0 or less give 0, values
// of 1 or more give 255, and anything between is rounded, so 0.5 becomes 128.
Uint8 ScaleChannel(float s) {
    if (!(s > 0)) return 0;
    if (s >= 1) return 255;
    return static_cast<Uint8>(s * 255.f + 0.5f);
}

// Alpha sits in the top byte, then red, green and blue; 0x80FF0000 unpacks to red 255, green 0,
// blue 0, alpha 128.
Color Unpack(Uint32 p) {
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
            static_cast<std::uint8_t>(p >> 24)};
}

Uint32 Pack(Color c) {
    return static_cast<Uint32>(c.A) << 24 | static_cast<Uint32>(c.R) << 16 | static_cast<Uint32>(c.G) << 8 | c.B;
}

}  // namespace

Image Image::New(int width, int height) {
    // Sizes of zero or less throw, so callers such as Headless::Layout clamp before calling.
    if (width <= 0 || height <= 0) throw std::invalid_argument("image size must be positive");
    return Image(NewTargetTexture(width, height), {0, 0, width, height});
}

Image Image::DecodePNG(std::span<const std::uint8_t> bytes) {
    // IMG_LoadTyped_RW is given freesrc = 1, so it closes rw whether or not decoding succeeds.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw std::runtime_error(std::string("png: ") + SDL_GetError());
    SdlPtr<SDL_Surface> decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!decoded) throw std::runtime_error(std::string("png: ") + IMG_GetError());
    // Converting to ARGB8888 gives one 32-bit word per pixel with alpha in the top byte, which the
    // opacity scan below depends on.
    SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw std::runtime_error(std::string("png: ") + SDL_GetError());
    Image img = New(argb->w, argb->h);
    SDL_UpdateTexture(img.texture_->get(), nullptr, argb->pixels, argb->pitch);
    img.texture_->Written();
    // The scan stops at the first pixel that is not fully opaque. SetOpaque comes after Written
    // because Written clears the flag.
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    if (opaque) img.texture_->SetOpaque();
    return img;
}

Image Image::SubImage(const Rect& r) const { return Image(texture_, bounds_.Intersect(r)); }

void Image::Fill(Color c) {
    // With blending off, the fill replaces alpha instead of mixing it. The opaque flag is set only
    // when the view covers the whole texture, because a sub-image fill leaves the rest of the
    // shared texture unchanged.
    if (bounds_.Empty()) return;
    Renderer& r = texture_->renderer();
    r.Target(texture_->get(), bounds_);
    texture_->Written();
    SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.get(), c.R, c.G, c.B, c.A);
    const SDL_Rect all{bounds_.MinX, bounds_.MinY, bounds_.Width(), bounds_.Height()};
    SDL_RenderFillRect(r.get(), &all);
    if (c.A == 255 && bounds_ == Rect{0, 0, texture_->Width(), texture_->Height()}) texture_->SetOpaque();
}

void Image::FillRect(const Rect& rect, Color c) {
    const Rect clipped = bounds_.Intersect(rect);
    if (clipped.Empty()) return;
    Renderer& r = texture_->renderer();
    // The clip is the whole view; the rectangle itself was already intersected with the bounds
    // above.
    r.Target(texture_->get(), bounds_);
    texture_->Written();
    // An opaque colour blended over anything is that colour: the plain fill
    // gives the same pixels without the per-pixel blend.
    SDL_SetRenderDrawBlendMode(r.get(), c.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r.get(), c.R, c.G, c.B, c.A);
    const SDL_Rect sr{clipped.MinX, clipped.MinY, clipped.Width(), clipped.Height()};
    SDL_RenderFillRect(r.get(), &sr);
}

void Image::CopyFrom(const Image& src, int x, int y) {
    if (bounds_.Empty() || src.bounds_.Empty()) return;
    Renderer& r = texture_->renderer();
    SDL_Texture* st = src.texture_->get();
    r.Target(texture_->get(), bounds_);
    texture_->Written();
    // Blending is switched off so the source pixels, alpha included, replace the destination. The
    // destination position (x, y) is in texture coordinates, and the clip keeps the copy inside
    // this view. Blending is restored afterwards, because DrawImage's rotated and triangle paths
    // draw with whatever blend mode the source texture has.
    SDL_SetTextureBlendMode(st, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(st, SDL_ScaleModeNearest);
    const SDL_Rect from{src.bounds_.MinX, src.bounds_.MinY, src.Width(), src.Height()};
    const SDL_Rect to{x, y, src.Width(), src.Height()};
    SDL_RenderCopy(r.get(), st, &from, &to);
    SDL_SetTextureBlendMode(st, SDL_BLENDMODE_BLEND);
}

void Image::FillRects(std::span<const Rect> rects, Color c) {
    // Rectangles are sent in batches of up to eight per SDL_RenderFillRects call. For example, 20
    // rectangles inside the bounds give calls of 8, 8 and 4. Rectangles whose intersection is
    // empty are never counted.
    std::array<SDL_Rect, 8> buf;
    std::size_t n = 0;
    auto flush = [&] {
        if (n == 0) return;
        Renderer& r = texture_->renderer();
        r.Target(texture_->get(), bounds_);
        texture_->Written();
        SDL_SetRenderDrawBlendMode(r.get(), c.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r.get(), c.R, c.G, c.B, c.A);
        SDL_RenderFillRects(r.get(), buf.data(), static_cast<int>(n));
        n = 0;
    };
    for (const Rect& rect : rects) {
        const Rect clipped = bounds_.Intersect(rect);
        if (clipped.Empty()) continue;
        buf[n++] = SDL_Rect{clipped.MinX, clipped.MinY, clipped.Width(), clipped.Height()};
        if (n == buf.size()) flush();
    }
    flush();
}

void Image::DrawImage(const Image& src, const DrawImageOptions& o) {
    if (bounds_.Empty() || src.bounds_.Empty()) return;
    Renderer& r = texture_->renderer();
    SDL_Texture* st = src.texture_->get();
    SDL_SetTextureScaleMode(st, o.Filtering == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Color col{ScaleChannel(o.Scale.R), ScaleChannel(o.Scale.G), ScaleChannel(o.Scale.B),
                        ScaleChannel(o.Scale.A)};
    const double w = src.Width(), h = src.Height();
    const GeoM& g = o.Geo;
    // Scale, rotation and translation (what drawing code uses) go through the
    // renderer's rotated copy; only a sheared transform needs triangles.
    const double sx = std::hypot(g.A, g.C);
    const double theta = std::atan2(g.C, g.A);
    const double sy = -g.B * std::sin(theta) + g.D * std::cos(theta);
    const bool sheared = std::abs(g.A * g.B + g.C * g.D) > 1e-9 * (sx * sx + g.B * g.B + g.D * g.D);
    if (!sheared && sx > 0) {
        double cx, cy;
        // The destination rectangle is centred on the image of the source centre, and SDL rotates
        // about that centre, which reproduces an unsheared map. A negative sy becomes a vertical
        // flip.
        g.ApplyTo(w / 2, h / 2, cx, cy);
        const double dw = w * sx, dh = h * std::abs(sy);
        SDL_Rect from{src.bounds_.MinX, src.bounds_.MinY, src.Width(), src.Height()};
        // Upright, unflipped and scaled to whole pixels: draw a copy made at
        // that size once.
        const long iw = std::lround(dw), ih = std::lround(dh);
        // This path needs no rotation, no flip, whole-pixel sizes of 4096 or less each, and a size
        // different from the source's. For example, a 32 x 32 image under Scale(1.5, 1.5) is drawn
        // as a 48 x 48 copy at 1:1. from covers the whole copy, because the copy holds only the
        // scaled part.
        if (std::abs(theta) < 1e-12 && sy > 0 && std::abs(dw - iw) < 1e-6 && std::abs(dh - ih) < 1e-6 && iw > 0 &&
            ih > 0 && iw <= 4096 && ih <= 4096 && (iw != src.Width() || ih != src.Height())) {
            auto copy = src.texture_->ScaledCopy(src.bounds_, static_cast<int>(iw), static_cast<int>(ih),
                                                 o.Filtering == Filter::Linear);
            st = copy->get();
            from = {0, 0, static_cast<int>(iw), static_cast<int>(ih)};
            r.Target(texture_->get(), bounds_);
            texture_->Written();
            // The modulation is set on every draw because the copy is shared by all draws of that
            // source at that size.
            SDL_SetTextureColorMod(st, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(st, col.a);
            // An opaque picture drawn at full strength covers what is under it.
            const bool cover = copy->Opaque() && col.a == 255;
            // Blending is switched off only while drawing and is restored right after, so later
            // draws of the copy blend again.
            if (cover) SDL_SetTextureBlendMode(st, SDL_BLENDMODE_NONE);
            const SDL_FRect to{static_cast<float>(cx - dw / 2), static_cast<float>(cy - dh / 2),
                               static_cast<float>(iw), static_cast<float>(ih)};
            SDL_RenderCopyF(r.get(), st, &from, &to);
            if (cover) SDL_SetTextureBlendMode(st, SDL_BLENDMODE_BLEND);
            return;
        }
        r.Target(texture_->get(), bounds_);
        texture_->Written();
        const SDL_FRect to{static_cast<float>(cx - dw / 2), static_cast<float>(cy - dh / 2), static_cast<float>(dw),
                           static_cast<float>(dh)};
        SDL_SetTextureColorMod(st, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(st, col.a);
        SDL_RenderCopyExF(r.get(), st, &from, &to, theta * 180.0 / M_PI, nullptr,
                          sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        // The modulation is reset to full strength so that later uses of the source texture, such
        // as CopyFrom, are not tinted.
        SDL_SetTextureColorMod(st, 255, 255, 255);
        SDL_SetTextureAlphaMod(st, 255);
        return;
    }
    // A sheared transform, or sx of zero, draws two triangles over the mapped corners. Texture
    // coordinates are offset by the view's origin and divided by the full texture size, so a
    // sub-image samples only its own region.
    r.Target(texture_->get(), bounds_);
    texture_->Written();
    const float tw = static_cast<float>(src.texture_->Width()), th = static_cast<float>(src.texture_->Height());
    const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    std::array<SDL_Vertex, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        double x, y;
        g.ApplyTo(corners[i][0], corners[i][1], x, y);
        v[i].position = {static_cast<float>(x), static_cast<float>(y)};
        v[i].color = col;
        v[i].tex_coord = {static_cast<float>(src.bounds_.MinX + corners[i][0]) / tw,
                          static_cast<float>(src.bounds_.MinY + corners[i][1]) / th};
    }
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r.get(), st, v.data(), 4, indices, 6);
}

Color Image::At(int x, int y) const {
    // Points outside the view return Transparent without touching the renderer. x and y are
    // texture coordinates, and the texture must be the render target for SDL_RenderReadPixels to
    // read it.
    if (!bounds_.Contains(x, y)) return Transparent;
    Renderer& r = texture_->renderer();
    r.Target(texture_->get(), bounds_);
    Uint32 p = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(r.get(), &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return Unpack(p);
}

void Image::Set(int x, int y, Color c) {
    if (!bounds_.Contains(x, y)) return;
    Renderer& r = texture_->renderer();
    r.Target(texture_->get(), bounds_);
    texture_->Written();
    // Blending is off, so the point is written exactly, alpha included.
    SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.get(), c.R, c.G, c.B, c.A);
    SDL_RenderDrawPoint(r.get(), x, y);
}

std::vector<Color> Image::ReadPixels() const {
    std::vector<Color> out;
    if (bounds_.Empty()) return out;
    Renderer& r = texture_->renderer();
    r.Target(texture_->get(), bounds_);
    // One word per pixel, row-major, with a pitch of Width()*4 bytes, matching the read call
    // below.
    std::vector<Uint32> raw(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()));
    const SDL_Rect all{bounds_.MinX, bounds_.MinY, Width(), Height()};
    SDL_RenderReadPixels(r.get(), &all, SDL_PIXELFORMAT_ARGB8888, raw.data(), Width() * 4);
    out.reserve(raw.size());
    for (Uint32 p : raw) out.push_back(Unpack(p));
    return out;
}

void Image::WritePixels(const std::vector<Color>& pixels) {
    const std::size_t n = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
    // An empty view, or a vector whose length differs from Width()*Height(), is ignored.
    // SDL_UpdateTexture writes directly, so no render target needs to be set.
    if (bounds_.Empty() || pixels.size() != n) return;
    std::vector<Uint32> raw;
    raw.reserve(n);
    for (Color c : pixels) raw.push_back(Pack(c));
    const SDL_Rect all{bounds_.MinX, bounds_.MinY, Width(), Height()};
    SDL_UpdateTexture(texture_->get(), &all, raw.data(), Width() * 4);
    texture_->Written();
}

bool Image::SavePNG(const std::string& path) const {
    if (bounds_.Empty()) return false;
    std::vector<Color> px = ReadPixels();
    // Pixels are read back and repacked into a surface whose pitch may exceed Width()*4, so each
    // row is addressed through s->pitch. The function returns false for an empty view or a failed
    // surface, and otherwise returns whether IMG_SavePNG succeeded.
    SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, Width(), Height(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return false;
    for (int y = 0; y < Height(); ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < Width(); ++x) {
            const Color c = px[static_cast<std::size_t>(y * Width() + x)];
            row[x] = (Uint32(c.A) << 24) | (Uint32(c.R) << 16) | (Uint32(c.G) << 8) | c.B;
        }
    }
    return IMG_SavePNG(s.get(), path.c_str()) == 0;
}

}  // namespace zarvok::platform
