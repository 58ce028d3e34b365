// CPU-side work of the front-end, without GL. Per frame: laying out the sheet's longest text,
// posing the figure during a cross-fade and moving her triangles, and advancing the sparks of
// all 78 cards gliding at once. At start-up, off the main thread: decoding the face atlas with
// its mip chain (whole, and a row at a time as the upload thread streams it), painting the table
// room, and reading the music's length from its header.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/figure_model.h"
#include "frontend/image_file.h"
#include "frontend/particle_system.h"
#include "frontend/rich_text.h"
#include "frontend/text_layout.h"
#include "reading/table_backdrop.h"
#include "runtime/builtin/backdrop.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/data/assets.h"
#include "runtime/engine/engine.h"

namespace {

// Roughly DejaVu Sans at 18 px: the layout's own cost, without FreeType's.
class ApproximateMetrics : public fe::GlyphMetrics {
public:
    float advance(char32_t c, bool bold) override { return (c == U' ' ? 5.7f : 10.2f) * (bold ? 1.1f : 1.0f); }
    float kerning(char32_t, char32_t, bool) override { return 0.0f; }
    float ascender() override { return 16.7f; }
    float line_height() override { return 21.0f; }
};

void BM_LayoutSheetText(benchmark::State& state) {
    const std::string text =
        "Cinq jeunes gens agitent leurs bâtons dans une mêlée bruyante et désordonnée. Cette carte montre la "
        "rivalité, le désaccord et beaucoup d’énergie dépensée sans direction. <b>Choisissez vos combats</b> et "
        "cherchez ce que chacun a en commun\u00a0; la <color=#7a1f2b>querelle</color> se calme quand on écoute.";
    ApproximateMetrics metrics;
    for (auto _ : state) {
        auto chars =
            fe::style_text(text, glm::vec4(0.2f, 0.1f, 0.05f, 1.0f), fe::TextWeight::regular, fe::TextMarkup::rich);
        auto layout = fe::layout_text(chars, {668, 306, 440, 280}, fe::HAlign::left, fe::VAlign::top, true, metrics);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
}
BENCHMARK(BM_LayoutSheetText);

void BM_FigurePoseAndTriangles(benchmark::State& state) {
    std::string error;
    auto model = fe::FigureModel::load_file(std::string(ORVANTHE_ASSETS_DIR) + "/figure/figure.json", error);
    if (!model) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fe::FigureClip& from = *model->clip("idle");
    const fe::FigureClip& to = *model->clip("2manos");
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.05f));
    std::vector<glm::vec3> out(model->triangles().size());
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        fe::FigurePose pose = fe::FigureModel::blend(model->sample(from, t), model->sample(to, t), 0.4f);
        std::vector<glm::mat4> bones = model->bone_matrices(pose, placement);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const fe::FigureVertex& v = model->triangles()[i];
            out[i] = glm::vec3(bones[v.bone] * glm::vec4(v.position, 1.0f));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles"] = static_cast<double>(out.size() / 3);
}
BENCHMARK(BM_FigurePoseAndTriangles);

void BM_SparksOfAFullDeal(benchmark::State& state) {
    rt::Engine engine(rt::EngineConfig{ORVANTHE_ASSETS_DIR, "", 1});
    std::string objects;
    for (int i = 0; i < 78; ++i) {
        objects += std::string(i ? "," : "") + R"({"name": "c)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(i * 0.01) + R"(, 0.95, 0.8], "components": [{"type": "particle_effect",
                   "rate": 40, "lifetime": 0.5, "size": 0.006, "speed": 0.04, "radius": 0.02, "play_on_awake": true}]})";
    }
    if (!engine.load_text_now(R"({"objects": [)" + objects + "]}", "sparks").empty()) {
        state.SkipWithError("the scene did not load");
        return;
    }
    fe::ParticleSystem particles;
    for (int i = 0; i < 60; ++i) particles.advance(*engine.scene(), 1.0f / 60);  // reach the steady state
    for (auto _ : state) particles.advance(*engine.scene(), 1.0f / 60);
    state.counters["particles"] = static_cast<double>(particles.particle_count());
}
BENCHMARK(BM_SparksOfAFullDeal);

// What the texture cache's decoding thread does for the face atlas before it can go up.
void BM_DecodeFaceAtlasWithMips(benchmark::State& state) {
    const std::string path = std::string(ORVANTHE_ASSETS_DIR) + "/textures/faces.png";
    for (auto _ : state) {
        std::string error;
        fe::RgbaImage image = fe::read_image(path, error);
        if (image.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        fe::flip_rows(image);
        std::vector<fe::RgbaImage> levels = fe::mip_chain(std::move(image));
        benchmark::DoNotOptimize(levels.back().pixels.data());
    }
}
BENCHMARK(BM_DecodeFaceAtlasWithMips)->Unit(benchmark::kMillisecond);

// What the texture cache's upload thread does for the face atlas instead: its rows read one at a
// time and every mip level built from them as they come, each row handed on (to the GL, there)
// at once, so that only a row of the file and two of each level are held.
void BM_StreamFaceAtlasRowsWithMips(benchmark::State& state) {
    const std::string path = std::string(ORVANTHE_ASSETS_DIR) + "/textures/faces.png";
    for (auto _ : state) {
        fe::ImageRows file;
        std::string error;
        if (!file.open(path, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto& header = file.header();
        std::size_t sum = 0;
        fe::MipRowStream mips(header.width, header.height, [&](int level, int, const std::uint8_t* rgba) {
            const std::size_t bytes = static_cast<std::size_t>(std::max(1, header.width >> level)) * 4;
            sum += rgba[0] + rgba[bytes - 1];
        });
        std::vector<std::uint8_t> row(static_cast<std::size_t>(header.width) * 4);
        for (int y = 0; y < header.height; ++y) {
            if (!file.read_row(row.data(), error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            mips.push(row.data());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StreamFaceAtlasRowsWithMips)->Unit(benchmark::kMillisecond);

// What the window's painting thread does while the window opens.
void BM_PaintTableRoom(benchmark::State& state) {
    for (auto _ : state) {
        rt::Backdrop room = game::reading::build_table_backdrop();
        std::set<std::string> painted;
        for (const rt::BackdropPiece& piece : room.pieces) {
            if (!painted.insert(piece.texture.name).second) continue;
            std::vector<std::uint8_t> pixels = rt::paint_texture(piece.texture, piece.texture.size);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}
BENCHMARK(BM_PaintTableRoom)->Unit(benchmark::kMillisecond);

// What the scene loader reads of the music to learn its length.
void BM_MusicLengthFromItsHeader(benchmark::State& state) {
    const std::string path = std::string(ORVANTHE_ASSETS_DIR) + "/audio/music.ogg";
    double seconds = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        seconds = rt::sound_duration(in);
        benchmark::DoNotOptimize(seconds);
    }
    if (seconds <= 0) state.SkipWithError("music.ogg has no readable header");
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_MusicLengthFromItsHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
