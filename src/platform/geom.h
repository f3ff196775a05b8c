#pragma once

#include <algorithm>
#include <cmath>

namespace zarvok::platform {

// Half-open pixel rectangle [MinX, MaxX) x [MinY, MaxY).
struct Rect {
    int MinX = 0;
    int MinY = 0;
    int MaxX = 0;
    int MaxY = 0;

    int Width() const { return MaxX - MinX; }
    int Height() const { return MaxY - MinY; }
    bool Empty() const { return MaxX <= MinX || MaxY <= MinY; }
    bool Contains(int x, int y) const { return x >= MinX && x < MaxX && y >= MinY && y < MaxY; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(MinX, o.MinX), std::max(MinY, o.MinY), std::min(MaxX, o.MaxX), std::min(MaxY, o.MaxY)};
        if (r.Empty()) return {r.MinX, r.MinY, r.MinX, r.MinY};
        return r;
    }
    bool operator==(const Rect&) const = default;
};

// Affine map of the plane: (x, y) -> (A*x + B*y + TX, C*x + D*y + TY).
struct GeoM {
    double A = 1, B = 0, C = 0, D = 1, TX = 0, TY = 0;

    void Scale(double sx, double sy) { A *= sx; B *= sx; TX *= sx; C *= sy; D *= sy; TY *= sy; }
    void Translate(double dx, double dy) { TX += dx; TY += dy; }
    // Clockwise on screen (y grows downward) for positive angles.
    void Rotate(double r) {
        const double c = std::cos(r), s = std::sin(r);
        const GeoM m{A, B, C, D, TX, TY};
        A = c * m.A - s * m.C; B = c * m.B - s * m.D; TX = c * m.TX - s * m.TY;
        C = s * m.A + c * m.C; D = s * m.B + c * m.D; TY = s * m.TX + c * m.TY;
    }
    void ApplyTo(double x, double y, double& ox, double& oy) const {
        ox = A * x + B * y + TX;
        oy = C * x + D * y + TY;
    }
};

}  // namespace zarvok::platform
