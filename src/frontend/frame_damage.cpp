#include "frontend/frame_damage.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {

// Two rectangles are merged when the box around both is not much more than their own areas: a
// few draws over a little more area cost less than many small ones.
constexpr float merge_slack = 1.3f;
constexpr float merge_extra_pixels = 64.0f * 64.0f;

float area(const glm::vec4& r) { return std::max(0.0f, r.z - r.x) * std::max(0.0f, r.w - r.y); }

glm::vec4 bounds(const glm::vec4& a, const glm::vec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool overlap(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// The parts of `from` that `against` has not, each matched at most once; with `skip_slow`,
// slow parts count on neither side.
void unmatched(std::vector<ScreenPart> from, std::vector<ScreenPart> against, std::vector<glm::vec4>& out,
               bool skip_slow) {
    if (skip_slow) {
        auto is_slow = [](const ScreenPart& p) { return p.slow; };
        from.erase(std::remove_if(from.begin(), from.end(), is_slow), from.end());
        against.erase(std::remove_if(against.begin(), against.end(), is_slow), against.end());
    }
    auto order = [](const ScreenPart& a, const ScreenPart& b) { return a.digest < b.digest; };
    std::sort(from.begin(), from.end(), order);
    std::sort(against.begin(), against.end(), order);
    std::size_t j = 0;
    for (const ScreenPart& part : from) {
        while (j < against.size() && against[j].digest < part.digest) ++j;
        if (j < against.size() && against[j].digest == part.digest && against[j].rect == part.rect) {
            ++j;
            continue;
        }
        out.push_back(part.rect);
    }
}

}  // namespace

std::optional<std::vector<glm::ivec4>> damage_between(const FrameParts& before, const FrameParts& now,
                                                      int margin_pixels, float most_area, bool skip_slow) {
    if (before.whole != now.whole || before.drawable != now.drawable) return std::nullopt;
    const glm::vec4 screen(0.0f, 0.0f, static_cast<float>(now.drawable.x), static_cast<float>(now.drawable.y));
    std::vector<glm::vec4> rects;
    unmatched(before.parts, now.parts, rects, skip_slow);
    unmatched(now.parts, before.parts, rects, skip_slow);

    // Grown, cut to the drawable, empty ones dropped.
    const auto margin = static_cast<float>(margin_pixels);
    std::vector<glm::vec4> cut;
    for (glm::vec4 r : rects) {
        if (!(r.z > r.x && r.w > r.y)) continue;  // empty (or not a number)
        r = {std::floor(r.x) - margin, std::floor(r.y) - margin, std::ceil(r.z) + margin, std::ceil(r.w) + margin};
        r = {std::max(r.x, screen.x), std::max(r.y, screen.y), std::min(r.z, screen.z), std::min(r.w, screen.w)};
        if (r.z > r.x && r.w > r.y) cut.push_back(r);
    }

    // Merge until no two rectangles overlap or sit close enough to be worth one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < cut.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < cut.size() && !merged; ++j) {
                glm::vec4 both = bounds(cut[i], cut[j]);
                if (overlap(cut[i], cut[j]) ||
                    area(both) <= (area(cut[i]) + area(cut[j])) * merge_slack + merge_extra_pixels) {
                    cut[i] = both;
                    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    float total = 0.0f;
    for (const glm::vec4& r : cut) total += area(r);
    if (total > most_area * area(screen)) return std::nullopt;
    std::vector<glm::ivec4> out;
    for (const glm::vec4& r : cut) out.emplace_back(glm::ivec4(r));
    return out;
}

}  // namespace fe
