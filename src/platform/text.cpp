/*
 * Wraps SDL_ttf. A Font owns the file's bytes, and a Face opens them at one pixel size for
 * metrics, measuring and drawing. Draw splits the text into lines and gets each line's texture
 * from FaceImpl's cache, keyed by text and colour. It then copies that texture into the
 * destination's texture at its natural size. Each face and each parse holds its own TtfLibrary, so
 * the library stays open while any of them exists.
 */
#include "platform/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/display_internal.h"

namespace zarvok::platform {

namespace {

// SDL_ttf counts its users; each face keeps the library open.
class TtfLibrary {
public:
    // The constructor throws when initialising fails, so no object ever owns a failed init that
    // would be quit later.
    TtfLibrary() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("font library: ") + TTF_GetError());
    }
    ~TtfLibrary() { TTF_Quit(); }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

struct TtfFontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// Sizes are passed as eighths of a point at 9 dots per inch, which is the
// pixel size to 1/8 pixel (the hinted outlines snap to whole pixels anyway).
TTF_Font* OpenAt(const Font& font, double sizePx) {
    // The stream reads the Font's bytes in place, so those bytes must outlive the opened font;
    // Face keeps the Font alive through font_.
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes().data(), static_cast<int>(font.bytes().size()));
    if (!rw) return nullptr;
    // Example: 12 px gives 96 eighths, and 96 × 9 / 72 = 12 px. Sizes below 1/16 px are raised to
    // one eighth.
    const int eighths = std::max(1, static_cast<int>(std::lround(sizePx * 8)));
    // The 1 hands the stream to the font, which closes it.
    return TTF_OpenFontDPIRW(rw, 1, eighths, 9, 9);
}

// The result always has at least one entry. "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

}  // namespace

class FaceImpl {
public:
    // Declared before font, so it is destroyed after it: TTF_CloseFont runs before TTF_Quit.
    TtfLibrary lib;
    std::unique_ptr<TTF_Font, TtfFontDeleter> font;

    struct Line {
        std::shared_ptr<Texture> texture;  // glyphs in their colour on transparent
        int w = 0, h = 0;
    };
    // Drawn lines by text and colour, so that steady text costs one plain
    // blended copy per frame (a software renderer blends modulated copies
    // several times slower). The cache is emptied when it grows large (texts
    // that change every frame).
    mutable std::unordered_map<std::string, Line> lines;
    // Cached textures belong to one renderer. Drawing with another empties the cache.
    mutable const Renderer* linesRenderer = nullptr;
    mutable std::string key;  // reused, so that a lookup allocates nothing

    const Line& LineTexture(Renderer& r, std::string_view s, SDL_Color c) const {
        if (linesRenderer != &r) {
            lines.clear();
            linesRenderer = &r;
        }
        // The key is the text, a NUL, then the four colour bytes. "Hi" in opaque red becomes
        // "Hi\0" followed by FF 00 00 FF.
        key.assign(s);
        key.push_back('\0');
        key.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b), static_cast<char>(c.a)});
        auto it = lines.find(key);
        if (it != lines.end()) return it->second;
        // At 512 entries the cache is dropped whole rather than trimmed.
        if (lines.size() >= 512) lines.clear();
        Line l;
        const std::string text(s);
        // Glyphs are rendered fully opaque in the colour. The alpha is applied as texture alpha
        // modulation when the line is copied.
        SdlPtr<SDL_Surface> surf(TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{c.r, c.g, c.b, 255}));
        if (surf) {
            SdlPtr<SDL_Texture> t(SDL_CreateTextureFromSurface(r.get(), surf.get()));
            if (t) {
                SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
                SDL_SetTextureAlphaMod(t.get(), c.a);
                l.texture = std::make_shared<Texture>(CurrentRenderer(), std::move(t), surf->w, surf->h);
                l.w = surf->w;
                l.h = surf->h;
            }
        }
        // A line that failed to render is cached with no texture. It is not retried until the
        // cache is emptied, and Draw skips it.
        return lines.emplace(key, std::move(l)).first->second;
    }
};

// A local library and a 12 px probe check that the bytes open. The probe is declared after lib, so
// it closes first.
std::shared_ptr<const Font> Font::Parse(std::span<const std::uint8_t> bytes) {
    auto f = std::make_shared<const Font>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    TtfLibrary lib;
    std::unique_ptr<TTF_Font, TtfFontDeleter> probe(OpenAt(*f, 12));
    if (!probe) throw std::runtime_error(std::string("font: ") + TTF_GetError());
    return f;
}

Face::Face(std::shared_ptr<const Font> font, double sizePx)
    : font_(std::move(font)), size_(sizePx), impl_(std::make_unique<FaceImpl>()) {
    impl_->font.reset(OpenAt(*font_, sizePx));
    if (!impl_->font) throw std::runtime_error(std::string("font face: ") + TTF_GetError());
    TTF_SetFontHinting(impl_->font.get(), TTF_HINTING_NORMAL);
    TTF_SetFontKerning(impl_->font.get(), 1);
}

Face::~Face() = default;

double Face::Ascent() const { return TTF_FontAscent(impl_->font.get()); }
// SDL_ttf gives the descent as a negative offset from the baseline; negating it makes it positive.
double Face::Descent() const { return -TTF_FontDescent(impl_->font.get()); }
// Line skip minus ascent and descent, never negative. A skip of 20 with ascent 15 and descent 4
// gives 1.
double Face::LineGap() const {
    return std::max(0.0, TTF_FontLineSkip(impl_->font.get()) - Ascent() - Descent());
}

// Empty lines add no width but still count toward the height. A line that cannot be measured adds
// nothing to the width.
std::pair<double, double> Face::Measure(std::string_view text, double lineSpacing) const {
    const auto lines = Lines(text);
    int widest = 0;
    for (std::string_view l : lines) {
        if (l.empty()) continue;
        const std::string s(l);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(impl_->font.get(), s.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    // For "ab\ncd" with spacing 20, ascent 15 and descent 4: 1 × 20 + 19 = 39. Lines never returns
    // zero entries, so size() - 1 cannot wrap.
    const double height = static_cast<double>(lines.size() - 1) * lineSpacing + Ascent() + Descent();
    return {static_cast<double>(widest), height};
}

void Face::Draw(Image& dst, std::string_view text, double x, double y, double lineSpacing, ColorScale color) const {
    if (dst.Bounds().Empty()) return;
    // The glyphs are white, so scaling them gives the colour itself.
    auto ch = [](float s) { return static_cast<Uint8>(std::clamp(s, 0.f, 1.f) * 255.f + 0.5f); };
    const SDL_Color rgba{ch(color.R), ch(color.G), ch(color.B), ch(color.A)};
    double top = y;
    for (std::string_view l : Lines(text)) {
        if (!l.empty()) {
            Renderer& r = dst.texture()->renderer();
            const auto& line = impl_->LineTexture(r, l, rgba);
            if (line.texture) {
                // The target is set before every copy because LineTexture may have drawn into the
                // renderer in between.
                r.Target(dst.texture()->get(), dst.Bounds());
                dst.texture()->Written();
                const SDL_FRect to{static_cast<float>(x), static_cast<float>(top), static_cast<float>(line.w),
                                   static_cast<float>(line.h)};
                SDL_RenderCopyF(r.get(), line.texture->get(), nullptr, &to);
            }
        }
        // The offset grows even for empty lines, so a blank line leaves a gap.
        top += lineSpacing;
    }
}

}  // namespace zarvok::platform
