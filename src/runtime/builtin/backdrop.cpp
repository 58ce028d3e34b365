#include "runtime/builtin/backdrop.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace rt {

bool SolidBox::hides(glm::vec3 p, glm::vec3 eye) const {
    // An eye beside or below the box could look in through its open bottom.
    if (eye.y <= max.y) return false;
    // The part of the line of sight within each pair of faces, narrowed to the whole box.
    const glm::vec3 d = eye - p;
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (p[axis] < min[axis] || p[axis] > max[axis]) return false;
            continue;
        }
        float a = (min[axis] - p[axis]) / d[axis], b = (max[axis] - p[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

std::vector<std::uint8_t> paint_texture(const BackdropTexture& texture, int size) {
    size = std::max(1, size);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 255);
    if (!texture.paint) return pixels;
    auto paint_rows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                glm::vec3 c = glm::clamp(texture.paint(u, v), 0.0f, 1.0f) * 255.0f + 0.5f;
                std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
                pixels[i] = static_cast<std::uint8_t>(c.r);
                pixels[i + 1] = static_cast<std::uint8_t>(c.g);
                pixels[i + 2] = static_cast<std::uint8_t>(c.b);
            }
        }
    };
    // Rows are independent: a few threads share them, which keeps a room's first frame short.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (size < 64) workers = 1;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    workers = 1;  // the browser build has no threads: the main thread paints every row
#endif
    std::vector<std::thread> threads;
    int step = (size + static_cast<int>(workers) - 1) / static_cast<int>(workers);
    for (unsigned w = 1; w < workers; ++w) {
        int first = static_cast<int>(w) * step;
        threads.emplace_back(paint_rows, first, std::min(first + step, size));
    }
    paint_rows(0, std::min(step, size));
    for (std::thread& t : threads) t.join();
    return pixels;
}

std::vector<std::string> BackdropLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
}

void BackdropLibrary::add(std::string name, Builder build) { entries_[std::move(name)] = Entry{std::move(build), {}}; }

const Backdrop* BackdropLibrary::find(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& entry = it->second;
    if (!entry.built) entry.built = entry.build ? entry.build() : Backdrop{};
    return &*entry.built;
}

}  // namespace rt
