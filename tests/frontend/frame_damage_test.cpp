#include "frontend/frame_damage.h"

#include <string>

#include <gtest/gtest.h>

namespace fe {
namespace {

FrameParts frame(std::vector<ScreenPart> parts, std::uint64_t whole = 1, glm::ivec2 drawable = {1280, 720}) {
    return FrameParts{whole, drawable, std::move(parts)};
}

struct DamageCase {
    const char* what;
    FrameParts before, now;
    std::optional<std::vector<glm::ivec4>> expected;  // nothing: the whole frame
};

const DamageCase kCases[] = {
    {"the same parts in another order: nothing to draw", frame({{7, {10, 10, 20, 20}}, {8, {100, 100, 140, 130}}}),
     frame({{8, {100, 100, 140, 130}}, {7, {10, 10, 20, 20}}}), std::vector<glm::ivec4>{}},
    {"a part that moved: where it was and where it is, merged when close",
     frame({{7, {100, 100, 150, 150}}, {9, {600, 400, 610, 410}}}),
     frame({{7, {110, 100, 160, 150}}, {9, {600, 400, 610, 410}}}), std::vector<glm::ivec4>{{98, 98, 162, 152}}},
    {"a part that changed in place (same rect, new digest)", frame({{7, {100, 100, 150, 150}}}),
     frame({{5, {100, 100, 150, 150}}}), std::vector<glm::ivec4>{{98, 98, 152, 152}}},
    {"two equal parts where one goes: its rect only", frame({{7, {0, 0, 10, 10}}, {7, {500, 500, 510, 510}}}),
     frame({{7, {0, 0, 10, 10}}}), std::vector<glm::ivec4>{{498, 498, 512, 512}}},
    {"changes far apart stay apart; rects are cut to the drawable",
     frame({{1, {-20, -20, 30, 30}}, {2, {1200, 650, 1300, 800}}}), frame({}),
     std::vector<glm::ivec4>{{0, 0, 32, 32}, {1198, 648, 1280, 720}}},
    {"what every pixel depends on changed", frame({{7, {0, 0, 10, 10}}}, 1), frame({{7, {0, 0, 10, 10}}}, 2),
     std::nullopt},
    {"the drawable was resized", frame({}, 1, {1280, 720}), frame({}, 1, {1920, 1080}), std::nullopt},
    {"changes over most of the drawable", frame({{7, {0, 0, 1280, 600}}}), frame({}), std::nullopt},
    {"an empty rect covers nothing", frame({{7, {50, 50, 50, 80}}}), frame({}), std::vector<glm::ivec4>{}},
};

class FrameDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamage, DrawsAgainOnlyWhereTheFramesDiffer) {
    const DamageCase& c = GetParam();
    auto got = damage_between(c.before, c.now);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
        EXPECT_EQ(*got, *c.expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(All, FrameDamage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase>& param) {
                             return "case_" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace fe
