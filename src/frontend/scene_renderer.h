#pragma once
// Draws the 3D part of a scene from its first active camera: the camera's backdrop, every
// active mesh holder (batched by material, so the 78 cards take one draw call per side), the
// figures that animators drive, a soft shadow under each card lying over the table, and the
// particle effects and candle flames as additive billboards. Needs a current GL context.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/backdrop.h"
#include "frontend/background_job.h"
#include "frontend/figure_model.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/particle_system.h"
#include "frontend/texture_cache.h"
#include "frontend/view_camera.h"

namespace rt {
class Animator;
class Scene;
}  // namespace rt

namespace fe {

class SceneRenderer {
public:
    SceneRenderer(std::string assets_dir, TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;   // owns GL objects
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Makes the buffers; false with the reason in `error`. The shaders are compiled on the
    /// first frame with something 3D to draw (a failure then is logged once and draws nothing).
    bool init(std::string& error);

    /// Starts building and painting the table room on a thread of its own, so that the frame
    /// that first shows it only uploads it. Does nothing once started.
    void prepare_backdrop();

    /// Moves the particles on by a frame (call once per engine frame, before drawing).
    void advance(const rt::Scene& scene, float delta_seconds);
    /// Clears the drawable and draws the scene as `view` sees it; `seconds` is the scene time
    /// (candle flicker). Without a view only the clear colour is drawn.
    void draw(const rt::Scene& scene, const std::optional<ViewCamera>& view, glm::vec4 clear_color, double seconds);

    /// The figure model, loaded on first need (null when its file is missing or broken).
    const FigureModel* figure();
    /// The pose an animator shows now, or nothing when its model is not one the renderer knows.
    std::optional<FigurePose> pose_of(const rt::Animator& animator);

    /// Draw calls issued by the last `draw`, for the benchmarks and tests.
    int last_draw_calls() const { return draw_calls_; }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
        std::uint8_t color[4];
    };
    struct Command {
        const gl::Texture* texture;
        glm::vec4 tint;
        enum class Pass { opaque, translucent, shadow, additive } pass;
        std::size_t first_index;
        std::size_t index_count;
        bool small = false;   // every mesh in it is card-sized: filtered anisotropically
    };

    bool ensure_programs();
    void ensure_backdrop();
    void collect_meshes(const rt::Scene& scene, glm::vec3 eye);
    void collect_figures(const rt::Scene& scene);
    void collect_shadows(const rt::Scene& scene);
    void collect_particles(const ViewCamera& view, double seconds);
    void add_billboard(const ViewCamera& view, glm::vec3 centre, glm::vec2 half_size, glm::vec4 color);
    unsigned push_vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color);
    void set_uniforms(const gl::Program& program, const ViewCamera& view, double seconds);

    std::string assets_dir_;
    TextureCache& textures_;
    gl::Program program_;          // may discard: see-through materials, shadows, sparks
    gl::Program opaque_program_;   // never discards: the room, the figure, opaque meshes
    gl::Sampler card_sampler_;     // anisotropic, for small slanted meshes (cards on the table)
    gl::VertexArray dynamic_vao_;
    gl::Buffer dynamic_vertices_;
    gl::Buffer dynamic_indices_;

    struct BackdropGpu {
        gl::VertexArray vao;
        gl::Buffer vertices{GL_ARRAY_BUFFER};
        gl::Buffer indices{GL_ELEMENT_ARRAY_BUFFER};
        struct Range {
            const gl::Texture* texture;
            std::size_t first;
            std::size_t count;
            std::string name;
        };
        std::vector<Range> ranges;
        Backdrop shape;
    };
    std::unique_ptr<BackdropGpu> backdrop_;
    BackgroundJob<PaintedBackdrop> backdrop_job_;
    bool draw_backdrop_ = false;
    bool programs_tried_ = false;

    bool figure_tried_ = false;
    std::optional<FigureModel> figure_;
    std::vector<std::string> warned_models_;

    ParticleSystem particles_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<Command> commands_;
    std::size_t figure_first_ = 0;   // the figures' triangles in `indices_`
    std::size_t figure_count_ = 0;
    int draw_calls_ = 0;
};

}  // namespace fe
