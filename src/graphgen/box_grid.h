#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zarvok::graphgen {

// Axis-aligned box.
struct Box {
    double loX, hiX, loY, hiY;

    Box Widened(double by) const { return {loX - by, hiX + by, loY - by, hiY + by}; }
    bool Outside(double x, double y) const { return x < loX || x > hiX || y < loY || y > hiY; }
};

inline bool BoxesDisjoint(const Box& a, const Box& b) {
    return b.loX > a.hiX || a.loX > b.hiX || b.loY > a.hiY || a.loY > b.hiY;
}

// A uniform grid of square cells over a fixed area that answers "which items
// have a box that may overlap this box". Items and queries beyond the area
// fall into the border cells, which keeps every answer complete. The grid
// only narrows the candidates; the callers still run their exact tests, and
// those answer "is there any", so the order of candidates does not matter.
class BoxGrid {
public:
    BoxGrid(double minX, double minY, double maxX, double maxY, double cell)
        : minX_(minX), minY_(minY), cell_(cell) {
        cols_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cell)));
        rows_ = std::max(1, static_cast<int>(std::ceil((maxY - minY) / cell)));
        cells_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
    }

    // Forgets every item, keeping the area.
    void Clear() {
        for (auto& cell : cells_) {
            cell.clear();
        }
    }

    void Insert(int id, const Box& box) {
        forCells(box, [&](std::vector<int>& cell) {
            cell.push_back(id);
            return false;
        });
        if (static_cast<std::size_t>(id) >= seen_.size()) {
            seen_.resize(static_cast<std::size_t>(id) + 1, 0);
        }
    }

    // Calls test(id) once for every item whose cells meet the box's cells,
    // until one returns true; returns whether one did.
    template <typename Test>
    bool Any(const Box& box, Test&& test) {
        ++epoch_;
        return forCells(box, [&](const std::vector<int>& cell) {
            for (int id : cell) {
                uint32_t& mark = seen_[static_cast<std::size_t>(id)];
                if (mark == epoch_) {
                    continue;
                }
                mark = epoch_;
                if (test(id)) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    int col(double x) const { return std::clamp(static_cast<int>(std::floor((x - minX_) / cell_)), 0, cols_ - 1); }
    int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - minY_) / cell_)), 0, rows_ - 1); }

    template <typename Visit>
    bool forCells(const Box& box, Visit&& visit) {
        const int c0 = col(box.loX);
        const int c1 = col(box.hiX);
        const int r0 = row(box.loY);
        const int r1 = row(box.hiY);
        for (int r = r0; r <= r1; r++) {
            for (int c = c0; c <= c1; c++) {
                if (visit(cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)])) {
                    return true;
                }
            }
        }
        return false;
    }

    double minX_, minY_, cell_;
    int cols_ = 1;
    int rows_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<uint32_t> seen_;
    uint32_t epoch_ = 0;
};

}  // namespace zarvok::graphgen
