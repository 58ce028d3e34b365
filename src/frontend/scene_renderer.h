#pragma once
// Draws the 3D part of a scene from its first active camera: the backdrop the camera names (from
// the engine's library), every active mesh holder (batched by material, so many equal meshes
// take one draw call per material), the figure models that animators drive, a soft shadow under
// each small mesh lying just over the backdrop's shadow area, the edges of a pile of meshes that
// stack (a mesh holder's `stacks`: the cards) as one block under it (so a pile reads as a pile),
// a glow around a box collider the pointer
// marks, and the particle effects and the lights' flames as additive billboards. The scene's lights shade it (up to
// gl::scene_light_count point lights and any ambient ones); a scene without lights is lit from
// the viewer. Needs a current GL context.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/background_job.h"
#include "frontend/figure_model.h"
#include "frontend/figure_renderer.h"
#include "frontend/frame_damage.h"
#include "frontend/frame_digest.h"
#include "frontend/gl/frame_target.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/gl/shaders.h"
#include "frontend/image_file.h"
#include "frontend/particle_system.h"
#include "frontend/texture_cache.h"
#include "frontend/view_camera.h"
#include "runtime/builtin/backdrop.h"

namespace rt {
class Animator;
struct Mesh;
class Scene;
}  // namespace rt

namespace fe {

class SceneRenderer {
public:
    /// `backdrops` gives the backdrops cameras name; it must outlive the renderer.
    SceneRenderer(std::string assets_dir, TextureCache& textures, rt::BackdropLibrary& backdrops);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;  // owns GL objects
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Makes the buffers. The shaders are compiled on the first frame with something 3D to draw
    /// (a failure then is logged once and draws nothing).
    void init();

    /// Builds the backdrops named (those the library has) and starts painting their textures on
    /// a thread of their own, so that the frame that first shows one only uploads it. Call on the
    /// main thread, or while nothing else uses the library; does nothing once started.
    void prepare_backdrops(const std::vector<std::string>& names);
    /// Loads the models the scene's animators name (files only, no GL), so that the frame that
    /// first shows one does not read them. Call on the main thread, or while nothing else uses
    /// the renderer.
    void prepare_models(const rt::Scene& scene);

    /// Moves the particles on by a frame (call once per engine frame, before drawing).
    void advance(const rt::Scene& scene, float delta_seconds);
    /// Clears the drawable and draws the scene as `view` sees it; `seconds` is the scene time
    /// (the lights' flicker). Without a view only the clear colour is drawn. `after_clear`, when
    /// set, runs once the buffers are cleared and before anything is drawn (the interface writes
    /// the depth of its panels there, so what they hide is not shaded).
    void draw(const rt::Scene& scene, const std::optional<ViewCamera>& view, glm::vec4 clear_color, double seconds,
              const std::function<void()>& after_clear = {});
    /// The two halves of `draw`: `prepare` gathers what the frame shows (on the CPU; a texture
    /// or backdrop first needed is uploaded), `submit` clears and draws it. Between them,
    /// `add_to` feeds a digest with all of it, so that a frame equal to the last shown one can
    /// be left undrawn.
    void prepare(const rt::Scene& scene, const std::optional<ViewCamera>& view, glm::vec4 clear_color, double seconds);
    /// `only`, when set, is the scissor rectangle (pixels, y down): what lies wholly outside it
    /// may be left out. With `room_placed` (`place_room` put it in the buffers bound now), the
    /// kept room stands in place of the clear and the backdrop's drawing.
    void submit(const std::function<void()>& after_clear = {}, const glm::ivec4* only = nullptr,
                bool room_placed = false);
    /// Copies the kept room into `into` (after `keep_room` said yes for it) over each of `rects`,
    /// before anything of the frame is drawn there: a software renderer waits for the draws
    /// still to be done before it copies into buffers they write. False when no room is kept.
    bool place_room(const gl::FrameTarget& into, const std::vector<glm::ivec4>& rects);
    /// Keeps the room (the backdrop as the prepared view, lights and clear colour show it) in
    /// multisampled buffers of its own, like `target`'s, over at least `area` (pixels, y down)
    /// of the drawable, so that a frame redrawn there copies it instead of shading it again. True
    /// when the kept room covers `area` for this frame. It is painted again (over the area asked
    /// for) once the view and lights have held still for a frame after changing: a moving camera
    /// draws the room itself. Without `may_paint` the room kept is used if it covers `area`,
    /// and is not painted. Call after `prepare`, outside any scissor; leaves `target` bound.
    bool keep_room(const gl::FrameTarget& target, glm::ivec4 area, bool may_paint = true);
    /// Makes the kept room's buffers for `target` ahead of their first paint, when a room is
    /// to be kept: the frame that makes `target`'s, or one that draws nothing, pays for them,
    /// not the one that paints the room.
    void reserve_room(const gl::FrameTarget& target);
    void add_to(FrameDigest& whole, std::vector<ScreenPart>& parts) const;

    /// The model an animator names (assets/figure/<model>.json), loaded on first need; null when
    /// it names none, or its file is missing or broken (logged once).
    const FigureModel* model_of(const rt::Animator& animator);
    /// The pose an animator shows now, or nothing when it has no model to show.
    std::optional<FigurePose> pose_of(const rt::Animator& animator);

    /// Draw calls issued by the last `draw`, for the benchmarks and tests.
    int last_draw_calls() const { return draw_calls_; }
    /// How often the kept room has been painted, for the tests.
    int room_paints() const { return room_paints_; }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
        std::uint8_t color[4];
    };
    /// The attributes of `Vertex` for the vertex array and buffer bound now.
    static void describe_vertex_layout();
    struct Command {
        const gl::Texture* texture;
        glm::vec4 tint;
        enum class Pass { opaque, translucent, shadow, additive } pass;
        std::size_t first_index;
        std::size_t index_count;
        bool small = false;    // every mesh in it stacks (cards): filtered anisotropically
        glm::vec4 rect{0.0f};  // where its triangles show (pixels, y down), found once gathered
    };

    struct Flame {
        glm::vec3 position;
        float brightness;
    };
    /// This frame's lights, as the shaders take them.
    struct Lights {
        bool any = false;  // the scene has a light at all
        std::size_t point_count = 0;
        std::array<glm::vec3, gl::scene_light_count> positions{};
        std::array<glm::vec3, gl::scene_light_count> colors{};
        std::array<float, gl::scene_light_count> ranges{};
        glm::vec3 ambient{0.0f};
        std::vector<Flame> flames;

        /// Adds what the shaders take of the lights (the flames are parts of their own).
        void add_to(FrameDigest& digest) const {
            digest.add(any);
            digest.add(point_count);
            digest.add(positions);
            digest.add(colors);
            digest.add(ranges);
            digest.add(ambient);
        }
    };

    bool ensure_programs();
    const FigureModel* model(const std::string& name);
    void ensure_backdrop(const std::string& name, const rt::Backdrop& shape);
    void collect_lights(const rt::Scene& scene, double seconds);
    void collect_meshes(const rt::Scene& scene, glm::vec3 eye);
    /// The figures: skinned ones for `figure_renderer_`, others as triangles of their shapes.
    void collect_figures(const rt::Scene& scene, const ViewCamera& view, double seconds);
    void collect_shadows(const rt::Scene& scene);
    void collect_particles(const ViewCamera& view);
    void collect_effect_glows(const rt::Scene& scene, const ViewCamera& view);
    void collect_stacks();
    /// Notes a mesh that stacks and lies flat (its thinnest side up), for `collect_stacks`.
    void note_flat_card(const rt::Mesh& mesh, const glm::mat4& world);
    void collect_highlights(const rt::Scene& scene, double seconds);
    const gl::Texture& painted_texture(const std::string& key, RgbaImage (*paint)(int), int size, bool repeat);
    void add_billboard(const ViewCamera& view, glm::vec3 centre, glm::vec2 half_size, glm::vec4 color);
    unsigned push_vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color);
    /// A quad around `centre` spanning ±`half_a` and ±`half_b`, its texture's corners in order.
    void push_quad(glm::vec3 centre, glm::vec3 half_a, glm::vec3 half_b, glm::vec3 normal, glm::vec4 color);
    void set_uniforms(const gl::Program& program, const ViewCamera& view);

    /// What every pass of a frame draws with: the prepared view and, when set, the scissor
    /// rectangle (pixels, y down) outside which nothing need be drawn.
    struct PassFrame {
        const ViewCamera& view;
        const glm::ivec4* only;
    };
    using PassStep = void (SceneRenderer::*)(const PassFrame&);
    static const PassStep passes_[];  // in drawing order (scene_renderer.cpp says why)
    void draw_opaque_meshes(const PassFrame& frame);
    void draw_shape_figures(const PassFrame& frame);
    void draw_skinned_figures(const PassFrame& frame);
    void draw_backdrop(const PassFrame& frame);
    void draw_blended(const PassFrame& frame);
    void draw_range(std::size_t first, std::size_t count);
    /// The pixel rectangle around the vertices that `count` indices from `first` name.
    glm::vec4 screen_rect_of_indices(std::size_t first, std::size_t count) const;
    /// False when a scissor rectangle is set and `rect` lies wholly outside it.
    static bool meets(const PassFrame& frame, const glm::vec4& rect);
    /// Notes the vertices pushed since `first_vertex` as one part of the frame; `extra` is what
    /// else its look depends on; `slow` marks it as moving slowly (frame_damage.h).
    void note_part(std::size_t first_vertex, std::uint64_t extra, bool slow = false);
    void note_skinned_part(const FigureRenderer::Figure& figure);
    /// The pixel rectangle (y down) around world points as the prepared view sees them.
    glm::vec4 screen_rect(const glm::vec3* points, std::size_t count) const;

    std::string assets_dir_;
    TextureCache& textures_;
    rt::BackdropLibrary& backdrops_;
    gl::Program program_;         // may discard: see-through materials, shadows, sparks
    gl::Program opaque_program_;  // never discards: the room, the figure, opaque meshes
    gl::Sampler card_sampler_;    // anisotropic, for small slanted meshes (cards on the table)
    gl::VertexArray dynamic_vao_;
    gl::Buffer dynamic_vertices_;
    gl::Buffer dynamic_indices_;
    bool dynamic_uploaded_ = false;  // this frame's vertices and indices are in the buffers

    struct BackdropGpu {
        gl::VertexArray vao;
        gl::Buffer vertices{GL_ARRAY_BUFFER};
        gl::Buffer indices{GL_ELEMENT_ARRAY_BUFFER};
        struct Range {
            const gl::Texture* texture;
            std::size_t first;
            std::size_t count;
            glm::vec3 lo, hi;      // the box around its corners (world)
            glm::vec4 rect{0.0f};  // where that box shows in the prepared view (pixels, y down)
        };
        std::vector<Range> ranges;
        std::string name;
        const rt::Backdrop* shape = nullptr;  // the library's, which outlives the renderer
    };
    std::unique_ptr<BackdropGpu> backdrop_;
    // Painted backdrop textures by cache key ("backdrop/<backdrop>/<texture>"): RGBA, square.
    struct PaintedTexture {
        int size = 0;
        std::vector<std::uint8_t> pixels;
    };
    using PaintedTextures = std::map<std::string, PaintedTexture>;
    BackgroundJob<PaintedTextures> backdrop_job_;
    bool backdrops_prepared_ = false;
    PaintedTextures painted_;  // taken from the job, waiting for their upload
    bool draw_backdrop_ = false;
    bool programs_tried_ = false;

    std::map<std::string, std::optional<FigureModel>> models_;  // by name; nothing: failed to load
    std::vector<std::string> warned_backdrops_;
    Lights lights_;

    /// A mesh that stacks, lying flat this frame: where it is and how it lies, for the stacks.
    struct FlatCard {
        glm::vec3 centre;
        glm::vec3 half_a, half_b;  // world half extents across the card's face
        float half_thickness;
    };
    std::vector<FlatCard> flat_cards_;

    ParticleSystem particles_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<Command> commands_;
    FigureRenderer figure_renderer_;
    std::vector<FigureRenderer::Figure> skinned_;  // this frame's skinned figures
    std::vector<glm::vec4> skinned_rects_;         // where each shows (pixels, y down)
    std::size_t figure_first_ = 0;                 // the unskinned figures' triangles in `indices_`
    std::size_t figure_count_ = 0;
    glm::vec4 figure_rect_{0.0f};  // where the unskinned figures show
    int draw_calls_ = 0;
    std::optional<ViewCamera> prepared_view_;            // what the last `prepare` saw through
    std::vector<ScreenPart> parts_;                      // what the last `prepare` gathered, part by part
    Command::Pass quad_kind_ = Command::Pass::additive;  // what the quads pushed now are drawn as
    bool slow_quads_ = false;                            // the quads pushed now move slowly
    /// Triangles of a skinned mesh that move with the same bones: their corners and those bones.
    struct SkinGroup {
        std::vector<std::uint32_t> vertices;
        std::vector<std::uint32_t> triangles;  // corners, three by three, as places in `vertices`
        std::vector<std::uint8_t> bones;
    };
    const std::vector<SkinGroup>& skin_groups(const FigureSkin& skin);
    std::map<const FigureSkin*, std::vector<SkinGroup>> skin_groups_;
    std::map<const FigureModel*, bool> far_meshes_;  // each figure's coarser mesh is drawn
    /// How many pixels a metre across the view at `at` comes to on screen (0 behind the eye).
    static float pixels_per_metre(const ViewCamera& view, glm::vec3 at);
    // Screen rectangles of skinned groups by their part's digest (bones, view and all): the last
    // frame's, and this frame's as they are found.
    std::map<std::uint64_t, glm::vec4> skin_rects_, next_skin_rects_;
    glm::vec4 clear_color_{0.0f, 0.0f, 0.0f, 1.0f};

    /// What the room's pixels depend on: the view, the lights, the clear colour, the backdrop
    /// and the buffers' size and samples.
    std::uint64_t room_key(const gl::FrameTarget& target) const;
    struct KeptRoom {
        gl::FrameTarget buffers;  // the drawable's size, holding the room over `area`
        glm::ivec4 area{0};       // pixels, y down
        std::uint64_t key = 0;
        bool valid = false;
    };
    KeptRoom room_;
    std::uint64_t last_room_key_ = 0;  // the room's key in the frame before
    bool room_copied_ = false;         // this submit copied the room: the backdrop is not drawn
    int room_paints_ = 0;
    std::uint64_t backdrop_serial_ = 0;  // counts the backdrops built
};

}  // namespace fe
