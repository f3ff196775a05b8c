/*
 * Draws shapes as triangle meshes with per-vertex colours through SDL_RenderGeometry, clipped to
 * the destination's bounds. For anti-aliasing, a shape gets an opaque interior plus a band about
 * one pixel wide. The band's outer vertices carry the same colour with zero alpha, so
 * interpolation fades the edge. Triangles and circles go through FillConvex, which fans the
 * polygon from its vertex average. Lines, rings and pies build their inner and outer outlines
 * themselves.
 */
#include "platform/vector.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/display_internal.h"

namespace zarvok::platform {

namespace {

struct P {
    double x, y;
};

// One batch of triangles drawn with per-vertex colours.
class Mesh {
public:
    // clear_ keeps the colour's RGB and only zeroes alpha, so the fade changes opacity and not
    // hue.
    explicit Mesh(Color c) : c_{c.R, c.G, c.B, c.A}, clear_{c.R, c.G, c.B, 0} {}
    // Each call appends a new vertex and never reuses one; the returned index is what Tri and Quad
    // take.
    int Add(P p, bool opaque) {
        SDL_Vertex v{};
        v.position = {static_cast<float>(p.x), static_cast<float>(p.y)};
        v.color = opaque ? c_ : clear_;
        verts_.push_back(v);
        return static_cast<int>(verts_.size()) - 1;
    }
    void Tri(int a, int b, int c) {
        idx_.push_back(a);
        idx_.push_back(b);
        idx_.push_back(c);
    }
    // a, b, c and d go around the quad, which is split along the diagonal a–c.
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Nothing is drawn for an empty mesh or empty destination. Otherwise the destination texture
    // is targeted and the mesh is blended over it.
    void DrawInto(Image& dst) {
        if (idx_.empty() || dst.Bounds().Empty()) return;
        Renderer& r = dst.texture()->renderer();
        r.Target(dst.texture()->get(), dst.Bounds());
        dst.texture()->Written();
        SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r.get(), nullptr, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                           static_cast<int>(idx_.size()));
    }

private:
    SDL_Color c_, clear_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

// About 1.5 segments per pixel of radius, kept between 12 and 256. r = 4 gives 12, r = 40 gives
// 60, and r = 200 gives 256.
int Segments(double r) { return std::clamp(static_cast<int>(std::ceil(r * 1.5)), 12, 256); }

// A band between two outlines of the same length: opaque inside, clear outside.
void Band(Mesh& m, const std::vector<P>& in, const std::vector<P>& out, bool closed) {
    // Each quad has an opaque inner edge and a clear outer edge.
    const std::size_t n = in.size();
    // Open outlines of n points give n - 1 quads; closed ones add the quad joining the last point
    // back to the first.
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const int a = m.Add(in[i], true), b = m.Add(in[j], true), c = m.Add(out[j], false), d = m.Add(out[i], false);
        m.Quad(a, b, c, d);
    }
}

// A disc slice or ring: radial outline from r0 to r1 (r0 may be 0) between angles.
std::vector<P> Arc(double cx, double cy, double r, double a0, double a1, int n) {
    // Gives n + 1 points from a0 to a1 inclusive. A full turn therefore repeats its first point at
    // the end.
    std::vector<P> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Fewer than three points draws nothing. The fan centre is the average of the vertices, which lies
// inside any convex polygon.
void FillConvex(Image& dst, const std::vector<P>& poly, Color c, bool aa) {
    const std::size_t n = poly.size();
    if (n < 3) return;
    Mesh m(c);
    double cx = 0, cy = 0;
    for (const P& p : poly) {
        cx += p.x;
        cy += p.y;
    }
    cx /= static_cast<double>(n);
    cy /= static_cast<double>(n);
    if (!aa) {
        const int centre = m.Add({cx, cy}, true);
        std::vector<int> ids;
        for (const P& p : poly) ids.push_back(m.Add(p, true));
        for (std::size_t i = 0; i < n; ++i) m.Tri(centre, ids[i], ids[(i + 1) % n]);
        m.DrawInto(dst);
        return;
    }
    // Move each vertex half a pixel in and out along its direction from the
    // centre; the band between fades the edge.
    std::vector<P> in, out;
    for (const P& p : poly) {
        const double dx = p.x - cx, dy = p.y - cy, len = std::hypot(dx, dy);
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        // The inset is capped at the vertex's distance from the centre, so no inner point passes
        // the centre. A vertex 10 px out moves to 9.5 and 10.5.
        const double inset = std::min(0.5, len);
        in.push_back({p.x - ux * inset, p.y - uy * inset});
        out.push_back({p.x + ux * 0.5, p.y + uy * 0.5});
    }
    const int centre = m.Add({cx, cy}, true);
    std::vector<int> ids;
    for (const P& p : in) ids.push_back(m.Add(p, true));
    for (std::size_t i = 0; i < n; ++i) m.Tri(centre, ids[i], ids[(i + 1) % n]);
    Band(m, in, out, true);
    m.DrawInto(dst);
}

}  // namespace

void StrokeLine(Image& dst, double x0, double y0, double x1, double y1, double width, Color c, bool aa) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // Zero length or non-positive width draws nothing.
    if (len == 0 || width <= 0) return;
    // Lines thinner than a pixel are drawn one pixel wide and fainter.
    if (width < 1) {
        // Width 0.5 with alpha 200 is drawn 1 px wide with alpha 100.
        c.A = static_cast<std::uint8_t>(c.A * width);
        width = 1;
    }
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    // With anti-aliasing the ends are pushed out half a pixel, so both caps fade as well as the
    // sides. For (0,0)–(10,0) at width 2 the quad runs from x −0.5 to 10.5 and y −1 to 1.
    const double ex = aa ? dx / len * 0.5 : 0, ey = aa ? dy / len * 0.5 : 0;
    const std::vector<P> quad{{x0 + nx - ex, y0 + ny - ey},
                              {x1 + nx + ex, y1 + ny + ey},
                              {x1 - nx + ex, y1 - ny + ey},
                              {x0 - nx - ex, y0 - ny - ey}};
    if (!aa) {
        FillConvex(dst, quad, c, false);
        return;
    }
    // Inner and outer quads half a pixel off the edges, along the line's axes.
    const double ux = nx / (width / 2), uy = ny / (width / 2);  // unit normal
    const double tx = dx / len, ty = dy / len;                   // unit direction
    auto shift = [&](const P& p, double sn, double st, double k) {
        return P{p.x + (ux * sn + tx * st) * k, p.y + (uy * sn + ty * st) * k};
    };
    // The signs of each corner along the normal and the direction. The inner copy moves half a
    // pixel toward the middle on both axes and the outer copy half a pixel away. In the example,
    // corner (−0.5, 1) gives inner (0, 0.5) and outer (−1, 1.5).
    const double sides[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    std::vector<P> in, out;
    for (int i = 0; i < 4; ++i) {
        in.push_back(shift(quad[static_cast<std::size_t>(i)], -sides[i][0], -sides[i][1], 0.5));
        out.push_back(shift(quad[static_cast<std::size_t>(i)], sides[i][0], sides[i][1], 0.5));
    }
    Mesh m(c);
    std::vector<int> ids;
    for (const P& p : in) ids.push_back(m.Add(p, true));
    m.Quad(ids[0], ids[1], ids[2], ids[3]);
    Band(m, in, out, true);
    m.DrawInto(dst);
}

// The repeated closing point is removed so FillConvex sees each vertex once and can wrap around
// itself.
void FillCircle(Image& dst, double cx, double cy, double r, Color c, bool aa) {
    if (r <= 0) return;
    const int n = Segments(r);
    std::vector<P> poly = Arc(cx, cy, r, 0, 2 * std::numbers::pi, n);
    poly.pop_back();
    FillConvex(dst, poly, c, aa);
}

// Segments are counted from the outer radius, so wide rings stay smooth on their outside.
void StrokeCircle(Image& dst, double cx, double cy, double r, double width, Color c, bool aa) {
    if (r <= 0 || width <= 0) return;
    const int n = Segments(r + width);
    // The inner radius stops at 0, so a width of twice the radius or more gives a filled disc.
    const double ri = std::max(0.0, r - width / 2), ro = r + width / 2;
    // With anti-aliasing the solid ring shrinks half a pixel on each side, and the bands reach
    // half a pixel beyond. For r = 10 and width 2, the ring is solid from 9.5 to 10.5 and fades
    // over 8.5–9.5 and 10.5–11.5.
    const double f = aa ? 0.5 : 0;
    auto inner = Arc(cx, cy, ri + f, 0, 2 * std::numbers::pi, n);
    auto outer = Arc(cx, cy, ro - f, 0, 2 * std::numbers::pi, n);
    Mesh m(c);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int a = m.Add(inner[k], true), b = m.Add(inner[k + 1], true), d = m.Add(outer[k], true),
                  e = m.Add(outer[k + 1], true);
        m.Quad(a, b, e, d);
    }
    if (aa) {
        // The outlines already end on their first point, so the open band still closes the ring.
        Band(m, outer, Arc(cx, cy, ro + f, 0, 2 * std::numbers::pi, n), false);
        // A ring with no hole gets no inner band.
        if (ri > 0) Band(m, inner, Arc(cx, cy, std::max(0.0, ri - f), 0, 2 * std::numbers::pi, n), false);
    }
    m.DrawInto(dst);
}

// Only the curved rim is faded; the two straight edges from the centre are drawn hard.
void FillPie(Image& dst, double cx, double cy, double r, double a0, double a1, Color c, bool aa) {
    if (r <= 0 || a1 == a0) return;
    // Segments scale with the share of a full turn, with at least 2. For r = 40 a quarter turn
    // gives 60 × 0.25 + 1 = 16.
    const int n = std::max(2, static_cast<int>(Segments(r) * std::abs(a1 - a0) / (2 * std::numbers::pi)) + 1);
    const double f = aa ? 0.5 : 0;
    auto rim = Arc(cx, cy, r - f, a0, a1, n);
    Mesh m(c);
    const int centre = m.Add({cx, cy}, true);
    std::vector<int> ids;
    for (const P& p : rim) ids.push_back(m.Add(p, true));
    for (int i = 0; i < n; ++i) m.Tri(centre, ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(i) + 1]);
    if (aa) Band(m, rim, Arc(cx, cy, r + f, a0, a1, n), false);
    m.DrawInto(dst);
}

void FillTriangle(Image& dst, double x0, double y0, double x1, double y1, double x2, double y2, Color c, bool aa) {
    FillConvex(dst, {{x0, y0}, {x1, y1}, {x2, y2}}, c, aa);
}

}  // namespace zarvok::platform
