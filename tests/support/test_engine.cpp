/*
 * Drives an engine by a fixed step, handing it the same step_ in each frame. Load a scene first:
 * without one, looking up the scene or an object throws. Load issues and missing objects also
 * count as test failures.
 */
#include "support/test_engine.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "runtime/data/load_issue.h"

namespace test {

TestEngine::TestEngine(std::string assets, int fps, std::uint64_t seed, std::string prefs_path)
    : log_(false), engine_(rt::EngineConfig{std::move(assets), std::move(prefs_path), seed}), step_(1.0 / fps) {
    engine_.clock().use_fixed_step(step_);
    engine_.read_build_list();
}

rt::Scene& TestEngine::scene() {
    if (!engine_.scene()) throw std::runtime_error("no scene loaded");
    return *engine_.scene();
}

namespace {
void expect_no_issues(const rt::LoadIssues& issues) {
    // Every issue is reported before the throw, so one run shows them all.
    for (const auto& i : issues) ADD_FAILURE() << rt::format_issue(i);
    if (!issues.empty()) throw std::runtime_error("the scene did not load");
}
}  // namespace

void TestEngine::load(const std::string& name) { expect_no_issues(engine_.load_now(name)); }

void TestEngine::load_text(const std::string& json, const std::string& name) {
    expect_no_issues(engine_.load_text_now(json, name));
}

void TestEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(step_);
}

void TestEngine::seconds(double s) {
    // The 1e-9 below absorbs rounding in the summed clock: if 30 steps of 1/60 land just under
    // 0.5, no 31st frame runs.
    const double until = engine_.clock().time() + s;
    while (engine_.clock().time() + 1e-9 < until) engine_.frame(step_);
}

rt::SceneObject& TestEngine::find(const std::string& path) {
    rt::SceneObject* o = engine_.scene() ? engine_.scene()->find(path) : nullptr;
    if (!o) {
        ADD_FAILURE() << "no object at " << path;
        throw std::runtime_error("no object at " + path);
    }
    return *o;
}

}  // namespace test
