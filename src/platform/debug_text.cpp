/*
 * Draws short debug text straight onto an Image with a built-in 5×7 bitmap font, each lit cell
 * becoming a 2×2 filled rectangle. Find looks a character's glyph up; DebugPrintAt collects the
 * rectangles of the whole line first, then points the image's renderer at the image's texture,
 * clipped to the image's bounds, and fills the rectangles twice: a translucent black copy shifted
 * by one pixel, then white on top.
 */
#include <array>
#include <string_view>
#include <vector>

#include "platform/display_internal.h"
#include "platform/text.h"

namespace zarvok::platform {

namespace {

struct Glyph {
    char c;
    std::array<const char*, 7> rows;
};

// 5 x 7 cells; enough for the ticks-and-frames line and short notes.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
};

// A linear search over the table; characters not in it, lowercase letters and the blank included,
// give nullptr.
const Glyph* Find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

void DebugPrintAt(Image& dst, std::string_view text, int x, int y) {
    // An empty image returns before the renderer is touched.
    if (dst.Bounds().Empty()) return;
    constexpr int kScale = 2;
    std::vector<SDL_Rect> rects;
    int pen = x;
    // A character without a glyph draws nothing but still moves the pen by 6 cells of 2 pixels:
    // with x = 0, "TPS" puts 'P' at 12 and 'S' at 24, leaving a 2-pixel gap after each 10-pixel
    // glyph.
    for (char c : text) {
        if (const Glyph* g = Find(c)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[static_cast<std::size_t>(row)][col] == '#')
                        rects.push_back({pen + col * kScale, y + row * kScale, kScale, kScale});
        }
        pen += 6 * kScale;
    }
    Renderer& r = dst.texture()->renderer();
    r.Target(dst.texture()->get(), dst.Bounds());
    dst.texture()->Written();
    SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_BLEND);
    // A dark shadow keeps the line readable on any background.
    std::vector<SDL_Rect> shadow = rects;
    // The shadow is the same cells moved one pixel right and down, drawn before the white ones so
    // the white covers it.
    for (SDL_Rect& s : shadow) {
        s.x += 1;
        s.y += 1;
    }
    SDL_SetRenderDrawColor(r.get(), 0, 0, 0, 200);
    SDL_RenderFillRects(r.get(), shadow.data(), static_cast<int>(shadow.size()));
    SDL_SetRenderDrawColor(r.get(), 255, 255, 255, 255);
    SDL_RenderFillRects(r.get(), rects.data(), static_cast<int>(rects.size()));
}

}  // namespace zarvok::platform
