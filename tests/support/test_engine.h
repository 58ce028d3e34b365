#pragma once
// A headless engine for tests: the real assets folder (or another), a fixed frame rate, a fixed
// seed, preferences in memory, and a log capture that keeps lines off the console.

#include <cstdint>
#include <string>

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene_object.h"

namespace test {

/// The folder of the real assets and of the small test fixtures.
inline const char* assets_dir() { return ORVANTHE_ASSETS_DIR; }
inline const char* data_dir() { return TEST_DATA_DIR; }

class TestEngine {
public:
    explicit TestEngine(std::string assets = assets_dir(), int fps = 60, std::uint64_t seed = 1,
                        std::string prefs_path = {});

    rt::Engine& engine() { return engine_; }
    rt::Scene& scene();
    rt::LogCapture& log() { return log_; }

    /// Loads a scene file by name or a JSON text, failing the test on issues.
    void load(const std::string& name);
    void load_text(const std::string& json, const std::string& name = "test");

    /// Runs `n` frames of 1/fps.
    void frames(int n);
    /// Runs frames until `s` more seconds of scene time have passed.
    void seconds(double s);
    double now() const { return const_cast<rt::Engine&>(engine_).clock().time(); }
    std::int64_t frame() const { return const_cast<rt::Engine&>(engine_).clock().frame_count(); }

    /// The object at `path`; fails the test (and throws) when there is none.
    rt::SceneObject& find(const std::string& path);

private:
    rt::LogCapture log_;
    rt::Engine engine_;
    double step_;
};

}  // namespace test
