#pragma once

#include <memory>
#include <vector>

#include "vindle/draw.h"
#include "vindle/tree.h"

namespace zarvok::vindlew {

// Shows one image per value and moves to the next value on every press.
template <class T>
class StateSwitch : public vindle::LeafInterface {
public:
    StateSwitch(vindle::Bopt b, std::vector<T> vals, std::vector<vindle::Image> images, int i)
        : Bopt(std::move(b)), vals(std::move(vals)), images(std::move(images)), i(i) {}

    void Draw(vindle::Image& dst) override {
        if (i >= 0 && i < static_cast<int>(images.size())) vindle::Draw4(dst, images[static_cast<std::size_t>(i)]);
    }
    vindle::Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    // Changes on press, not on release.
    void Update(const vindle::Input& in) override {
        if (!in.Touches().empty() && !images.empty()) i = (i + 1) % static_cast<int>(images.size());
    }
    T Val() const { return vals[static_cast<std::size_t>(i)]; }
    // Shows the last value equal to v; nothing changes when none is.
    void SetVal(const T& v) {
        for (int k = static_cast<int>(vals.size()) - 1; k >= 0; --k) {
            if (vals[static_cast<std::size_t>(k)] == v) {
                i = k;
                return;
            }
        }
    }

    vindle::Bopt Bopt;
    std::vector<T> vals;
    std::vector<vindle::Image> images;
    int i;
};

template <class T>
std::shared_ptr<StateSwitch<T>> NewStateSwitch(vindle::Bopt bopt, std::vector<T> vals,
                                               std::vector<vindle::Image> images, int i) {
    return std::make_shared<StateSwitch<T>>(std::move(bopt), std::move(vals), std::move(images), i);
}

}  // namespace zarvok::vindlew
