#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/figure_face.h"
#include "frontend/figure_shadow.h"
#include "frontend/gl/shaders.h"
#include "frontend/image_file.h"
#include "frontend/picking.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/light.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/core/log.h"
#include "runtime/data/assets.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

namespace {

// A scene without lights is lit from the viewer's side by a plain white light, which shows
// materials in their own colours.
constexpr glm::vec3 viewer_light_color{0.75f};
constexpr float viewer_light_range = 1000.0f;
constexpr glm::vec3 viewer_ambient{0.35f};

constexpr std::size_t light_slots = gl::scene_light_count;

// Salts that keep apart parts of different kinds that happen to have equal vertices.
enum PartKind : std::uint64_t { mesh_part = 1, stack_part, figure_part, skinned_part, quad_part };

// Shadows: only meshes no bigger than this, lying at most this high over the shadow area.
constexpr float shadow_max_extent = 0.5f;
constexpr float shadow_max_height = 0.25f;

// Stacks: cards whose centres lie this close across the table and this close in height, one
// above the other, form one stack; a stack of at least `stack_min_cards` gets an edge block.
constexpr float stack_max_offset = 0.006f;
constexpr float stack_max_gap = 0.0012f;
constexpr std::size_t stack_min_cards = 3;
constexpr glm::vec4 card_edge_color{0.86f, 0.82f, 0.72f, 1.0f};

// The glow around a marked box: this much wider than the box on each side, this bright.
constexpr float highlight_margin = 0.03f;
constexpr glm::vec4 highlight_color{1.0f, 0.78f, 0.38f, 0.75f};
// While the boxes can be chosen they glow by themselves, pulsing between these shares of the full
// glow once a period, so a touch screen, which has no pointer hovering, shows them too.
constexpr float pulse_low = 0.25f, pulse_high = 0.6f, pulse_seconds = 1.6f;

RgbaImage paint_soft_rect(int size, std::uint8_t rgb) {
    RgbaImage image;
    image.width = image.height = size;
    image.pixels = PixelBuffer(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) / 0.32f;
            float a = std::clamp(edge, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);
            std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = rgb;
            image.pixels[i + 3] = to_byte(a);
        }
    return image;
}

RgbaImage paint_shadow(int size) { return paint_soft_rect(size, 0); }
RgbaImage paint_glow(int size) { return paint_soft_rect(size, 255); }

// One card's edge seen from the side, repeated once per card up a stack: a light band with a
// darker line between neighbouring cards.
RgbaImage paint_card_edges(int size) {
    RgbaImage image;
    image.width = 1;
    image.height = size;
    image.pixels = PixelBuffer(static_cast<std::size_t>(size) * 4, 255);
    for (int y = 0; y < size; ++y) {
        float shade = y == 0 ? 0.45f : (y == size - 1 ? 0.8f : 1.0f);
        std::size_t i = static_cast<std::size_t>(y) * 4;
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = to_byte(shade);
    }
    return image;
}

RgbaImage paint_spark(int size) {
    RgbaImage image;
    image.width = image.height = size;
    image.pixels = PixelBuffer(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec2 d((static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f,
                        (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            float r = std::min(glm::length(d), 1.0f);
            float a = (1.0f - r) * (1.0f - r);
            float core = std::exp(-r * r * 18.0f);
            std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255;
            image.pixels[i + 3] = to_byte(a * 0.7f + core * 0.3f);
        }
    return image;
}

}  // namespace

SceneRenderer::SceneRenderer(std::string assets_dir, TextureCache& textures, rt::BackdropLibrary& backdrops)
    : assets_dir_(std::move(assets_dir)), textures_(textures), backdrops_(backdrops), figure_renderer_(assets_dir_) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::ensure_programs() {
    if (programs_tried_) return program_.is_valid() && opaque_program_.is_valid();
    programs_tried_ = true;
    std::string error;
    program_ = gl::Program::build(gl::scene_vertex_shader(gl::native_dialect),
                                  gl::scene_fragment_shader(gl::native_dialect, true), error);
    if (program_.is_valid())
        opaque_program_ = gl::Program::build(gl::scene_vertex_shader(gl::native_dialect),
                                             gl::scene_fragment_shader(gl::native_dialect, false), error);
    if (!program_.is_valid() || !opaque_program_.is_valid()) {
        rt::log_error("the 3D view cannot be drawn: " + error);
        return false;
    }
    return true;
}

void SceneRenderer::describe_vertex_layout() {
    gl::VertexArray::attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    gl::VertexArray::attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    gl::VertexArray::attribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    gl::VertexArray::attribute(3, 4, sizeof(Vertex), offsetof(Vertex, color), true);
}

void SceneRenderer::init() {
    // The shaders are compiled when a scene first has something 3D to show, so that a start
    // on an interface-only scene does not pay for them.
    card_sampler_ = gl::Sampler::anisotropic(4.0f);
    dynamic_vao_ = gl::VertexArray::make();
    dynamic_vertices_ = gl::Buffer(GL_ARRAY_BUFFER);
    dynamic_indices_ = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
    dynamic_vao_.bind();
    dynamic_vertices_.bind();
    dynamic_indices_.bind();
    describe_vertex_layout();
    glBindVertexArray(0);
}

const FigureModel* SceneRenderer::model(const std::string& name) {
    auto it = models_.find(name);
    if (it == models_.end()) {
        std::string error;
        std::optional<FigureModel> loaded;
        std::string file = "figure/" + name + ".json";
        if (!rt::is_asset_path(file)) error = "\"" + name + "\" is not a model name";
        else loaded = FigureModel::load_file(assets_dir_ + "/" + file, error);
        if (!loaded) rt::log_warning("no model \"" + name + "\" to draw: " + error);
        it = models_.emplace(name, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void SceneRenderer::prepare_models(const rt::Scene& scene) {
    for (rt::SceneObject* object : scene.all_objects())
        if (auto* animator = object->get_component<rt::Animator>()) model_of(*animator);
}

const FigureModel* SceneRenderer::model_of(const rt::Animator& animator) {
    return animator.model.empty() ? nullptr : model(animator.model);
}

std::optional<FigurePose> SceneRenderer::pose_of(const rt::Animator& animator) {
    const FigureModel* model = model_of(animator);
    if (!model) return std::nullopt;
    const FigureClip* current = model->clip(animator.current_clip());
    FigurePose pose = current ? model->sample(*current, animator.clip_seconds()) : model->rest_pose();
    if (!animator.previous_clip().empty() && animator.blend() < 1.0f) {
        if (const FigureClip* previous = model->clip(animator.previous_clip()))
            pose =
                FigureModel::blend(model->sample(*previous, animator.previous_clip_seconds()), pose, animator.blend());
    }
    return pose;
}

const gl::Texture& SceneRenderer::painted_texture(const std::string& key, RgbaImage (*paint)(int), int size,
                                                  bool repeat) {
    auto wrap = repeat ? gl::Texture::Wrap::repeat : gl::Texture::Wrap::clamp;
    if (!textures_.has_painted(key)) {
        RgbaImage image = paint(size);
        return textures_.painted(key, image.width, image.height, image.pixels.data(), wrap);
    }
    return textures_.painted(key, 0, 0, nullptr, wrap);
}

void SceneRenderer::advance(const rt::Scene& scene, float delta_seconds) { particles_.advance(scene, delta_seconds); }

unsigned SceneRenderer::push_vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color) {
    Vertex v{p, n, uv, {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)}};
    vertices_.push_back(v);
    return static_cast<unsigned>(vertices_.size() - 1);
}

namespace {

std::string backdrop_texture_key(const std::string& backdrop, const rt::BackdropTexture& texture) {
    return "backdrop/" + backdrop + "/" + texture.name;
}

}  // namespace

void SceneRenderer::prepare_backdrops(const std::vector<std::string>& names) {
    if (backdrops_prepared_) return;
    backdrops_prepared_ = true;
    // The painters run detached and may outlive the engine, so the job owns copies of what it
    // paints from; the geometry stays in the library.
    std::vector<std::pair<std::string, rt::BackdropTexture>> wanted;
    for (const std::string& name : names) {
        const rt::Backdrop* shape = backdrops_.find(name);
        if (!shape) continue;
        for (const rt::BackdropPiece& piece : shape->pieces)
            wanted.emplace_back(backdrop_texture_key(name, piece.texture), piece.texture);
    }
    if (wanted.empty()) return;
    backdrop_job_ = BackgroundJob<PaintedTextures>([wanted = std::move(wanted)] {
        PaintedTextures painted;
        for (const auto& [key, texture] : wanted) {
            if (painted.count(key)) continue;
            int size = std::max(1, texture.size);
            painted[key] = PaintedTexture{size, rt::paint_texture(texture, size)};
        }
        return painted;
    });
}

void SceneRenderer::ensure_backdrop(const std::string& name, const rt::Backdrop& shape) {
    if (backdrop_ && backdrop_->name == name) return;
    if (backdrop_job_.is_pending()) painted_.merge(backdrop_job_.take());
    backdrop_ = std::make_unique<BackdropGpu>();
    ++backdrop_serial_;
    backdrop_->name = name;
    backdrop_->shape = &shape;
    backdrop_->vao = gl::VertexArray::make();
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    for (const rt::BackdropPiece& piece : shape.pieces) {
        auto base = static_cast<unsigned>(vertices.size());
        for (const rt::BackdropVertex& v : piece.vertices)
            vertices.push_back({v.position,
                                v.normal,
                                v.uv,
                                {to_byte(v.color.r), to_byte(v.color.g), to_byte(v.color.b), to_byte(v.color.a)}});
        std::size_t first = indices.size();
        for (unsigned i : piece.indices) indices.push_back(base + i);
        std::string key = backdrop_texture_key(name, piece.texture);
        auto wrap = piece.texture.repeat ? gl::Texture::Wrap::repeat : gl::Texture::Wrap::clamp;
        const gl::Texture* texture = nullptr;
        if (textures_.has_painted(key)) {
            texture = &textures_.painted(key, 0, 0, nullptr, wrap);
        } else {
            if (auto it = painted_.find(key); it != painted_.end()) {
                texture = &textures_.painted(key, it->second.size, it->second.size, it->second.pixels.data(), wrap);
                painted_.erase(it);
            } else {
                int size = std::max(1, piece.texture.size);
                std::vector<std::uint8_t> pixels = rt::paint_texture(piece.texture, size);
                texture = &textures_.painted(key, size, size, pixels.data(), wrap);
            }
        }
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const rt::BackdropVertex& v : piece.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        backdrop_->ranges.push_back({texture, first, piece.indices.size(), lo, hi});
    }
    backdrop_->vao.bind();
    backdrop_->vertices.upload(vertices.data(), vertices.size() * sizeof(Vertex), GL_STATIC_DRAW);
    backdrop_->indices.upload(indices.data(), indices.size() * sizeof(unsigned), GL_STATIC_DRAW);
    describe_vertex_layout();
    glBindVertexArray(0);
}

void SceneRenderer::collect_lights(const rt::Scene& scene, double seconds) {
    lights_ = Lights{};
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* light = object->get_component<rt::Light>();
        if (!light) continue;
        lights_.any = true;
        // The flame itself flickers; the room it lights keeps the flicker's mean. The whole room's
        // shading follows the lights, so a light that changed every frame would have every frame
        // drawn in full, where a flickering flame is a few small rectangles of it.
        float brightness = light->mean_brightness();
        if (light->is_ambient()) {
            lights_.ambient += light->color * brightness;
            continue;
        }
        glm::vec3 position = object->transform().position();
        if (light->flame) lights_.flames.push_back({position, light->brightness(seconds)});
        if (lights_.point_count == light_slots) continue;  // the shaders take no more
        std::size_t i = lights_.point_count++;
        lights_.positions[i] = position;
        lights_.colors[i] = light->color * brightness;
        lights_.ranges[i] = light->range;
    }
    // Unused slots repeat the first light's place, unlit.
    for (std::size_t i = lights_.point_count; i < light_slots; ++i) {
        lights_.positions[i] = lights_.positions[0];
        lights_.colors[i] = glm::vec3(0.0f);
        lights_.ranges[i] = 1.0f;
    }
}

void SceneRenderer::note_flat_card(const rt::Mesh& mesh, const glm::mat4& world) {
    glm::vec3 lo = mesh.positions.front(), hi = lo;
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec3 extent = hi - lo;
    int thin = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (extent[axis] < extent[thin]) thin = axis;
    glm::vec3 thin_axis(0.0f);
    thin_axis[thin] = 1.0f;
    glm::vec3 up = glm::vec3(world * glm::vec4(thin_axis, 0.0f));
    if (glm::dot(up, up) < 1e-12f || std::abs(glm::normalize(up).y) < 0.98f) return;  // not lying flat
    int a = (thin + 1) % 3, b = (thin + 2) % 3;
    glm::vec3 axis_a(0.0f), axis_b(0.0f);
    axis_a[a] = extent[a] * 0.5f;
    axis_b[b] = extent[b] * 0.5f;
    flat_cards_.push_back({glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1.0f)),
                           glm::vec3(world * glm::vec4(axis_a, 0.0f)), glm::vec3(world * glm::vec4(axis_b, 0.0f)),
                           glm::length(up) * extent[thin] * 0.5f});
}

void SceneRenderer::collect_stacks() {
    // Lowest first, so that each stack grows upward from its bottom card.
    std::vector<const FlatCard*> cards;
    for (const FlatCard& c : flat_cards_) cards.push_back(&c);
    std::sort(cards.begin(), cards.end(),
              [](const FlatCard* x, const FlatCard* y) { return x->centre.y < y->centre.y; });
    std::vector<bool> taken(cards.size(), false);
    std::size_t first = indices_.size();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (taken[i]) continue;
        const FlatCard& bottom = *cards[i];
        glm::vec3 along = glm::normalize(bottom.half_a);
        const FlatCard* top = &bottom;
        std::size_t count = 1;
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            const FlatCard& c = *cards[j];
            if (taken[j] || c.centre.y - top->centre.y > stack_max_gap) continue;
            glm::vec2 offset(c.centre.x - bottom.centre.x, c.centre.z - bottom.centre.z);
            if (glm::length(offset) > stack_max_offset) continue;
            if (std::abs(glm::dot(glm::normalize(c.half_a), along)) < 0.995f) continue;  // turned: not one stack
            taken[j] = true;
            top = &c;
            ++count;
        }
        if (count < stack_min_cards) continue;
        const std::size_t first_vertex = vertices_.size();
        // The block runs from the bottom card's underside to the middle of the top card, so the
        // top card's upper side covers it and its edges show below.
        float y0 = bottom.centre.y - bottom.half_thickness, y1 = top->centre.y;
        glm::vec3 base(bottom.centre.x, y0, bottom.centre.z);
        auto layers = static_cast<float>(count);
        glm::vec3 a = bottom.half_a, b = bottom.half_b;
        a.y = b.y = 0.0f;
        const glm::vec3 corners[4] = {-a - b, a - b, a + b, -a + b};
        for (int k = 0; k < 4; ++k) {
            glm::vec3 p = base + corners[k], q = base + corners[(k + 1) % 4];
            glm::vec3 n = glm::normalize(glm::cross(q - p, glm::vec3(0.0f, 1.0f, 0.0f)));
            if (glm::dot(n, (p + q) * 0.5f - base) < 0.0f) n = -n;
            glm::vec3 h(0.0f, y1 - y0, 0.0f);
            unsigned i0 = push_vertex(p, n, {0.0f, 0.0f}, card_edge_color);
            unsigned i1 = push_vertex(q, n, {1.0f, 0.0f}, card_edge_color);
            unsigned i2 = push_vertex(q + h, n, {1.0f, layers}, card_edge_color);
            unsigned i3 = push_vertex(p + h, n, {0.0f, layers}, card_edge_color);
            indices_.insert(indices_.end(), {i0, i1, i2, i0, i2, i3});
        }
        note_part(first_vertex, stack_part);
    }
    if (indices_.size() > first) {
        const gl::Texture* texture = &painted_texture("card_edges", paint_card_edges, 8, true);
        commands_.push_back({texture, glm::vec4(1.0f), Command::Pass::opaque, first, indices_.size() - first});
    }
}

void SceneRenderer::collect_highlights(const rt::Scene& scene, double seconds) {
    std::size_t first = indices_.size();
    quad_kind_ = Command::Pass::additive;
    const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(seconds) * 6.2831853f / pulse_seconds);
    const glm::vec4 pulse = highlight_color * glm::vec4(glm::vec3(pulse_low + (pulse_high - pulse_low) * wave), 1.0f);
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* box = object->get_component<rt::BoxCollider>();
        if (!box || !box->highlight || !object->active_in_hierarchy()) continue;
        if (!box->hovered && !takes_taps(*object)) continue;
        glm::mat4 world = object->transform().local_to_world();
        // Just under the cards that lie at the object's height, just over the table.
        glm::vec3 c = glm::vec3(world * glm::vec4(box->center.x, 0.0f, box->center.z, 1.0f)) - glm::vec3(0, 0.0008f, 0);
        glm::vec3 a = glm::vec3(world * glm::vec4(box->size.x * 0.5f + highlight_margin, 0, 0, 0));
        glm::vec3 b = glm::vec3(world * glm::vec4(0, 0, box->size.z * 0.5f + highlight_margin, 0));
        push_quad(c, a, b, glm::vec3(0.0f, 1.0f, 0.0f), box->hovered ? highlight_color : pulse);
    }
    if (indices_.size() > first) {
        const gl::Texture* texture = &painted_texture("glow", paint_glow, 64, false);
        commands_.push_back({texture, glm::vec4(1.0f), Command::Pass::additive, first, indices_.size() - first});
    }
}

void SceneRenderer::collect_meshes(const rt::Scene& scene, glm::vec3 eye) {
    // One index list per material, filled in scene order, so that every card's front shares a
    // draw call and every card's back another. A material's texture is looked up only when some
    // triangle of it faces the eye: the face atlas is not needed while every card lies face down.
    struct Batch {
        std::vector<unsigned> indices;
        bool small = true;
    };
    std::vector<std::pair<std::string, Batch>> batches;
    auto batch_for = [&](const std::string& material) -> Batch& {
        for (auto& [name, batch] : batches)
            if (name == material) return batch;
        batches.push_back({material, Batch{}});
        return batches.back().second;
    };

    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* holder = object->get_component<rt::MeshHolder>();
        if (!holder) continue;
        const rt::Mesh& mesh = holder->drawn_mesh();
        if (mesh.positions.empty()) continue;
        glm::mat4 world = object->transform().local_to_world();
        glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(world)));
        auto base = static_cast<unsigned>(vertices_.size());
        const std::size_t count = mesh.positions.size();
        for (std::size_t i = 0; i < count; ++i) {
            glm::vec3 n = i < mesh.normals.size() ? normal_matrix * mesh.normals[i] : glm::vec3(0.0f);
            if (glm::dot(n, n) > 1e-12f) n = glm::normalize(n);
            glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
            push_vertex(glm::vec3(world * glm::vec4(mesh.positions[i], 1.0f)), n, uv, glm::vec4(1.0f));
        }
        // Meshes that stack (cards) get anisotropic filtering: small on screen and slanted on the
        // table, they need it, and cost little. A sheet that fills the screen would cost a lot.
        const bool card_sized = holder->stacks;
        if (card_sized) note_flat_card(mesh, world);
        {
            FrameDigest extra;
            extra.add(mesh_part);
            extra.add_all(mesh.indices);
            for (const rt::SubMesh& sub : mesh.submeshes) {
                extra.add_bytes(sub.material.data(), sub.material.size());
                extra.add(sub.first_index);
                extra.add(sub.index_count);
            }
            note_part(base, extra.value());
        }
        auto add_range = [&](const std::string& material, std::size_t first, std::size_t n) {
            Batch& batch = batch_for(material);
            batch.small = batch.small && card_sized;
            std::size_t end = std::min(mesh.indices.size(), first + n);
            for (std::size_t k = first; k + 3 <= end; k += 3) {
                unsigned a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
                // An index past the vertices would read garbage: such a triangle is left out.
                if (a >= count || b >= count || c >= count) continue;
                // A side whose normals face away from the eye is not drawn, so a card's two
                // coplanar sides never fight; a mesh without normals shows both its sides.
                const Vertex& va = vertices_[base + a];
                glm::vec3 side = va.normal + vertices_[base + b].normal + vertices_[base + c].normal;
                if (glm::dot(side, side) > 1e-12f && glm::dot(side, eye - va.position) < 0.0f) continue;
                batch.indices.insert(batch.indices.end(), {base + a, base + b, base + c});
            }
        };
        if (mesh.submeshes.empty()) {
            add_range("", 0, mesh.indices.size());
        } else {
            for (const rt::SubMesh& sub : mesh.submeshes) {
                if (sub.first_index < 0 || sub.index_count <= 0) continue;
                add_range(sub.material, static_cast<std::size_t>(sub.first_index),
                          static_cast<std::size_t>(sub.index_count));
            }
        }
    }
    for (auto& [name, batch] : batches) {
        if (batch.indices.empty()) continue;
        TextureCache::Material material = textures_.material(name);
        bool see_through = material.texture->is_translucent() || material.tint.a < 1.0f;
        commands_.push_back({material.texture, material.tint,
                             see_through ? Command::Pass::translucent : Command::Pass::opaque, indices_.size(),
                             batch.indices.size(), batch.small});
        indices_.insert(indices_.end(), batch.indices.begin(), batch.indices.end());
    }
}

void SceneRenderer::collect_figures(const rt::Scene& scene, const ViewCamera& view, double seconds) {
    std::size_t first = indices_.size();
    skinned_.clear();
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* animator = object->get_component<rt::Animator>();
        if (!animator || animator->model.empty()) continue;
        const FigureModel* model = model_of(*animator);
        auto pose = pose_of(*animator);
        if (!pose || !model) continue;
        glm::mat4 world = object->transform().local_to_world();
        if (!model->skin().indices.empty()) {
            // Her eyes go to the user, or to the cards: the middle of the table when the room
            // has one, else a little in front of her at the height of her hands.
            FaceState face = face_state(animator->current_clip(), seconds);
            glm::vec3 table = glm::vec3(world * glm::vec4(0.0f, 0.92f, 0.8f, 1.0f));
            if (draw_backdrop_ && backdrop_ && backdrop_->shape && backdrop_->shape->shadow_area) {
                const rt::ShadowArea& area = *backdrop_->shape->shadow_area;
                glm::vec2 middle = (area.min_xz + area.max_xz) * 0.5f;
                table = {middle.x, area.top_y, middle.y};
            }
            glm::vec3 target = face.gaze == FaceState::Gaze::user ? view.position() : table;
            glm::vec2 look(0.0f);
            int head = model->bone_index("head");
            // Small on screen, she is drawn with her coarser mesh: measured a metre at her head.
            bool& far = far_meshes_[model];
            glm::vec3 at = glm::vec3(world[3]);
            if (head >= 0) {
                glm::mat4 head_world = model->bone_matrices(*pose, world)[static_cast<std::size_t>(head)];
                look = iris_offset(glm::vec3(glm::inverse(head_world) * glm::vec4(target, 1.0f)));
                at = glm::vec3(head_world[3]);
            }
            far = model->far_at(pixels_per_metre(view, at), far);
            skinned_.push_back({model, &model->skin_for(far), model->skin_matrices(*pose, world), look, face.blink});
            note_skinned_part(skinned_.back());
            continue;
        }
        const std::size_t first_vertex = vertices_.size();
        std::vector<glm::mat4> bones = model->bone_matrices(*pose, world);
        std::vector<glm::mat3> normals(bones.size());
        for (std::size_t i = 0; i < bones.size(); ++i) normals[i] = glm::transpose(glm::inverse(glm::mat3(bones[i])));
        for (const FigureVertex& v : model->triangles()) {
            glm::vec3 p = glm::vec3(bones[v.bone] * glm::vec4(v.position, 1.0f));
            glm::vec3 n = glm::normalize(normals[v.bone] * v.normal);
            indices_.push_back(push_vertex(p, n, {0.5f, 0.5f}, v.color));
        }
        note_part(first_vertex, figure_part);
    }
    figure_first_ = first;
    figure_count_ = indices_.size() - first;
}

void SceneRenderer::collect_shadows(const rt::Scene& scene) {
    const rt::ShadowArea& table = *backdrop_->shape->shadow_area;
    std::size_t first = indices_.size();
    quad_kind_ = Command::Pass::shadow;
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* holder = object->get_component<rt::MeshHolder>();
        if (!holder) continue;
        const rt::Mesh& mesh = holder->drawn_mesh();
        if (mesh.positions.empty()) continue;
        glm::vec3 lo = mesh.positions.front(), hi = lo;
        for (const glm::vec3& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        glm::vec3 extent = hi - lo;
        if (std::max({extent.x, extent.y, extent.z}) > shadow_max_extent) continue;
        // The footprint: the box's face across its two largest local axes, laid on the area.
        int thin = 0;
        for (int axis = 1; axis < 3; ++axis)
            if (extent[axis] < extent[thin]) thin = axis;
        int a = (thin + 1) % 3, b = (thin + 2) % 3;
        glm::mat4 world = object->transform().local_to_world();
        glm::vec3 centre_local = (lo + hi) * 0.5f;
        glm::vec3 centre = glm::vec3(world * glm::vec4(centre_local, 1.0f));
        float height = centre.y - table.top_y;
        if (height < -0.01f || height > shadow_max_height || !table.contains(centre)) continue;
        glm::vec3 axis_a(0.0f), axis_b(0.0f);
        axis_a[a] = extent[a] * 0.5f;
        axis_b[b] = extent[b] * 0.5f;
        glm::vec3 wa = glm::vec3(world * glm::vec4(axis_a, 0.0f));
        glm::vec3 wb = glm::vec3(world * glm::vec4(axis_b, 0.0f));
        wa.y = wb.y = 0.0f;
        // Higher meshes cast wider, fainter shadows, pushed away from the first light.
        float lift = std::max(height, 0.0f);
        float margin = 0.008f + lift * 0.2f;
        auto grow = [margin](glm::vec3 v) {
            float length = glm::length(v);
            return length > 1e-6f ? v * ((length + margin) / length) : glm::vec3(margin, 0.0f, 0.0f);
        };
        wa = grow(wa);
        wb = grow(wb);
        glm::vec3 away = lights_.point_count > 0 ? centre - lights_.positions[0] : glm::vec3(0.0f);
        away.y = 0.0f;
        if (glm::dot(away, away) > 1e-8f) away = glm::normalize(away);
        glm::vec3 c(centre.x, table.top_y + 0.0004f, centre.z);
        c += away * lift * 0.35f;
        float alpha = 0.55f * (1.0f - lift / shadow_max_height);
        glm::vec4 color(0.0f, 0.0f, 0.0f, alpha);
        push_quad(c, wa, wb, glm::vec3(0.0f, 1.0f, 0.0f), color);
    }
    // A figure's soft blobs under her hands, forearms and body (figure_shadow.h).
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* animator = object->active_in_hierarchy() ? object->get_component<rt::Animator>() : nullptr;
        const FigureModel* model = animator ? model_of(*animator) : nullptr;
        auto pose = model ? pose_of(*animator) : std::nullopt;
        if (!pose) continue;
        const glm::mat4 world = object->transform().local_to_world();
        // They move with her, as slowly.
        slow_quads_ = true;
        for (const ShadowBlob& blob : figure_shadow(*model, model->bone_matrices(*pose, world), table))
            push_quad(blob.centre + glm::vec3(0.0f, 0.0004f, 0.0f), blob.half_a, blob.half_b,
                      glm::vec3(0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, blob.alpha));
        slow_quads_ = false;
    }
    if (indices_.size() > first) {
        const gl::Texture* texture = &painted_texture("shadow", paint_shadow, 64, false);
        commands_.push_back({texture, glm::vec4(1.0f), Command::Pass::shadow, first, indices_.size() - first});
    }
}

void SceneRenderer::add_billboard(const ViewCamera& view, glm::vec3 centre, glm::vec2 half_size, glm::vec4 color) {
    push_quad(centre, view.right() * half_size.x, view.up() * half_size.y, -view.forward(), color);
}

void SceneRenderer::push_quad(glm::vec3 centre, glm::vec3 half_a, glm::vec3 half_b, glm::vec3 normal, glm::vec4 color) {
    unsigned i0 = push_vertex(centre - half_a - half_b, normal, {0, 0}, color);
    unsigned i1 = push_vertex(centre + half_a - half_b, normal, {1, 0}, color);
    unsigned i2 = push_vertex(centre + half_a + half_b, normal, {1, 1}, color);
    unsigned i3 = push_vertex(centre - half_a + half_b, normal, {0, 1}, color);
    indices_.insert(indices_.end(), {i0, i1, i2, i0, i2, i3});
    note_part(i0, quad_part ^ (static_cast<std::uint64_t>(quad_kind_) << 8), slow_quads_);
}

void SceneRenderer::collect_effect_glows(const rt::Scene& scene, const ViewCamera& view) {
    // A playing effect glows where its sparks are born, the glow swelling over its first second
    // and breathing slowly, so a spell reads as light gathering there and not only as dots.
    std::size_t first = indices_.size();
    quad_kind_ = Command::Pass::additive;
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* effect = object->get_component<rt::ParticleEffect>();
        if (!effect || !effect->is_playing() || !object->active_in_hierarchy()) continue;
        auto t = static_cast<float>(effect->playing_seconds());
        float swell = std::min(t, 1.0f) * (0.85f + 0.15f * std::sin(t * 3.1f));
        glm::vec3 centre = object->transform().position();
        glm::vec4 color = effect->color;
        float half = std::max(effect->radius, 0.02f) * 1.6f;
        add_billboard(view, centre, {half, half}, {color.r, color.g, color.b, 0.8f * swell});
        add_billboard(view, centre, {half * 0.45f, half * 0.45f}, {1.0f, 0.9f, 1.0f, 0.6f * swell});
    }
    if (indices_.size() > first) {
        const gl::Texture* texture = &painted_texture("spark", paint_spark, 32, false);
        commands_.push_back({texture, glm::vec4(1.0f), Command::Pass::additive, first, indices_.size() - first});
    }
}

void SceneRenderer::collect_particles(const ViewCamera& view) {
    std::size_t first = indices_.size();
    quad_kind_ = Command::Pass::additive;
    // Metres per pixel at unit distance in front of the eye.
    float pixel_at_one = 2.0f / (view.projection()[1][1] * static_cast<float>(std::max(view.pixels().y, 1)));
    for (const Particle* p : particles_.particles()) {
        glm::vec3 to_eye = view.position() - p->position;
        float depth = std::max(glm::dot(-to_eye, view.forward()), 1e-3f);
        glm::vec4 color = p->current_color();
        VisibleSpark spark = visible_spark(p->current_size(), color.a, depth * pixel_at_one);
        color.a = spark.alpha;
        // A spark is a flat square facing the eye. Born at a card lying in a stack, it would cut
        // through the cards' faces and show or hide by a hair's depth from frame to frame; drawn
        // a spark's width nearer the eye, it shows whole in front of the surface it rises from.
        float half = spark.size * 0.5f;
        glm::vec3 centre = p->position + glm::normalize(to_eye) * std::min(spark.size, glm::length(to_eye) * 0.5f);
        add_billboard(view, centre, {half, half}, color);
    }
    // A flame: a faint glow, the flame itself growing and shrinking with the light, a steady core.
    // Its flicker reads the same at half the frame rate (the flames are slow parts).
    slow_quads_ = true;
    for (const Flame& flame : lights_.flames) {
        float f = flame.brightness;
        add_billboard(view, flame.position, glm::vec2(0.05f, 0.05f) * f, {1.0f, 0.55f, 0.22f, 0.22f});
        add_billboard(view, flame.position, glm::vec2(0.009f, 0.018f) * f, {1.0f, 0.82f, 0.45f, 0.95f});
        add_billboard(view, flame.position - glm::vec3(0, 0.004f, 0), glm::vec2(0.004f, 0.007f),
                      {1.0f, 1.0f, 0.9f, 0.9f});
    }
    slow_quads_ = false;
    if (indices_.size() > first) {
        const gl::Texture* texture = &painted_texture("spark", paint_spark, 32, false);
        commands_.push_back({texture, glm::vec4(1.0f), Command::Pass::additive, first, indices_.size() - first});
    }
}

void SceneRenderer::set_uniforms(const gl::Program& program, const ViewCamera& view) {
    program.use();
    glm::mat4 view_projection = view.view_projection();
    glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform1i(program.uniform("u_texture"), 0);
    // The opaque program has no tint, switch or cut; setting a uniform it lacks does nothing.
    glUniform4f(program.uniform("u_tint"), 1, 1, 1, 1);
    glUniform1i(program.uniform("u_lit"), 1);
    glUniform1f(program.uniform("u_alpha_cut"), 0.0f);
    Lights lights = lights_;
    if (!lights.any) {
        lights.positions.fill(view.position() + view.up() * 0.5f);
        lights.colors = {viewer_light_color, glm::vec3(0.0f), glm::vec3(0.0f)};
        lights.ranges = {viewer_light_range, 1.0f, 1.0f};
        lights.ambient = viewer_ambient;
    }
    glUniform3fv(program.uniform("u_light_position"), gl::scene_light_count, glm::value_ptr(lights.positions[0]));
    glUniform3fv(program.uniform("u_light_color"), gl::scene_light_count, glm::value_ptr(lights.colors[0]));
    glUniform1fv(program.uniform("u_light_range"), gl::scene_light_count, lights.ranges.data());
    glUniform3fv(program.uniform("u_ambient"), 1, glm::value_ptr(lights.ambient));
}

void SceneRenderer::draw(const rt::Scene& scene, const std::optional<ViewCamera>& view, glm::vec4 clear_color,
                         double seconds, const std::function<void()>& after_clear) {
    prepare(scene, view, clear_color, seconds);
    submit(after_clear);
}

void SceneRenderer::prepare(const rt::Scene& scene, const std::optional<ViewCamera>& view, glm::vec4 clear_color,
                            double seconds) {
    prepared_view_ = view;
    clear_color_ = clear_color;
    parts_.clear();
    // The skinned rectangles of the last frame are kept for this one's groups that hold still.
    skin_rects_.swap(next_skin_rects_);
    next_skin_rects_.clear();
    vertices_.clear();
    indices_.clear();
    dynamic_uploaded_ = false;
    commands_.clear();
    skinned_.clear();
    skinned_rects_.clear();
    figure_count_ = 0;
    flat_cards_.clear();
    draw_backdrop_ = false;
    lights_ = Lights{};
    if (!view) return;

    rt::Camera* camera = find_active_camera(scene);
    const rt::Backdrop* backdrop = nullptr;
    if (camera && !camera->backdrop.empty()) {
        backdrop = backdrops_.find(camera->backdrop);
        if (!backdrop && std::find(warned_backdrops_.begin(), warned_backdrops_.end(), camera->backdrop) ==
                             warned_backdrops_.end()) {
            warned_backdrops_.push_back(camera->backdrop);
            rt::log_warning("no backdrop \"" + rt::escape_for_log(camera->backdrop) + "\" to draw");
        }
    }
    draw_backdrop_ = backdrop != nullptr;
    if (backdrop) ensure_backdrop(camera->backdrop, *backdrop);
    collect_lights(scene, seconds);

    collect_meshes(scene, view->position());
    collect_stacks();
    collect_figures(scene, *view, seconds);
    if (draw_backdrop_ && backdrop->shadow_area) collect_shadows(scene);
    collect_highlights(scene, seconds);
    collect_effect_glows(scene, *view);
    collect_particles(*view);
    // Where each draw shows, so that a frame drawn only in places skips the draws elsewhere.
    for (Command& command : commands_) command.rect = screen_rect_of_indices(command.first_index, command.index_count);
    figure_rect_ = screen_rect_of_indices(figure_first_, figure_count_);
    if (draw_backdrop_)
        for (auto& range : backdrop_->ranges) {
            glm::vec3 corners[8];
            for (int c = 0; c < 8; ++c)
                corners[c] = {(c & 1) ? range.hi.x : range.lo.x, (c & 2) ? range.hi.y : range.lo.y,
                              (c & 4) ? range.hi.z : range.lo.z};
            range.rect = screen_rect(corners, 8);
        }
}

glm::vec4 SceneRenderer::screen_rect_of_indices(std::size_t first, std::size_t count) const {
    std::vector<glm::vec3> points;
    points.reserve(count);
    for (std::size_t i = first; i < first + count && i < indices_.size(); ++i)
        if (indices_[i] < vertices_.size()) points.push_back(vertices_[indices_[i]].position);
    return points.empty() ? glm::vec4(0.0f) : screen_rect(points.data(), points.size());
}

bool SceneRenderer::meets(const PassFrame& frame, const glm::vec4& rect) {
    if (!frame.only) return true;
    const glm::vec4 scissor(*frame.only);
    return rect.x < scissor.z && scissor.x < rect.z && rect.y < scissor.w && scissor.y < rect.w;
}

void SceneRenderer::add_to(FrameDigest& whole, std::vector<ScreenPart>& parts) const {
    whole.add(clear_color_);
    whole.add(prepared_view_.has_value());
    if (!prepared_view_) return;
    whole.add(prepared_view_->view_projection());
    whole.add(prepared_view_->position());
    // Which batches there are and how each is drawn; their index ranges follow from the parts.
    // A batch drawn as the one before it counts as part of that one: both draw as one would,
    // so a batch that comes and goes behind an equal one (glows, then sparks) is no change of
    // the whole frame.
    const Command* last = nullptr;
    for (const Command& command : commands_) {
        if (last && last->texture == command.texture && last->tint == command.tint && last->pass == command.pass &&
            last->small == command.small)
            continue;
        whole.add(command.texture);
        whole.add(command.tint);
        whole.add(command.pass);
        whole.add(command.small);
        last = &command;
    }
    lights_.add_to(whole);
    whole.add(draw_backdrop_);
    if (draw_backdrop_) whole.add(backdrop_.get());
    parts.insert(parts.end(), parts_.begin(), parts_.end());
}

float SceneRenderer::pixels_per_metre(const ViewCamera& view, glm::vec3 at) {
    // How far apart on screen two points fall that are a tenth of a metre apart up the view.
    const glm::mat4 view_projection = view.view_projection();
    glm::vec4 a = view_projection * glm::vec4(at, 1.0f), b = view_projection * glm::vec4(at + view.up() * 0.1f, 1.0f);
    if (a.w < 1e-4f || b.w < 1e-4f) return 0.0f;
    const float ndc = std::abs(b.y / b.w - a.y / a.w);
    return ndc * 0.5f * static_cast<float>(view.pixels().y) * 10.0f;
}

glm::vec4 SceneRenderer::screen_rect(const glm::vec3* points, std::size_t count) const {
    const ViewCamera& view = *prepared_view_;
    const glm::mat4 view_projection = view.view_projection();
    const glm::vec2 pixels(view.pixels());
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec4 clip = view_projection * glm::vec4(points[i], 1.0f);
        // A point at or behind the eye projects nowhere useful: the part may cover anything.
        if (clip.w < 1e-4f) return {-1e9f, -1e9f, 1e9f, 1e9f};
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        glm::vec2 p((ndc.x * 0.5f + 0.5f) * pixels.x, (0.5f - ndc.y * 0.5f) * pixels.y);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

void SceneRenderer::note_part(std::size_t first_vertex, std::uint64_t extra, bool slow) {
    if (!prepared_view_ || first_vertex >= vertices_.size()) return;
    FrameDigest digest;
    digest.add(extra);
    digest.add_bytes(vertices_.data() + first_vertex, (vertices_.size() - first_vertex) * sizeof(Vertex));
    std::vector<glm::vec3> points;
    points.reserve(vertices_.size() - first_vertex);
    for (std::size_t i = first_vertex; i < vertices_.size(); ++i) points.push_back(vertices_[i].position);
    parts_.push_back({digest.value(), screen_rect(points.data(), points.size()), slow});
}

const std::vector<SceneRenderer::SkinGroup>& SceneRenderer::skin_groups(const FigureSkin& skin) {
    auto it = skin_groups_.find(&skin);
    if (it != skin_groups_.end()) return it->second;
    // Triangles go to the group of their first corner's strongest bone; a group knows its corners
    // and every bone that moves any of them.
    std::map<int, std::vector<std::size_t>> triangles_by_bone;  // first index of each triangle
    for (std::size_t t = 0; t + 3 <= skin.indices.size(); t += 3) {
        const SkinVertex& first = skin.vertices[skin.indices[t]];
        int strongest =
            static_cast<int>(std::max_element(first.weights.begin(), first.weights.end()) - first.weights.begin());
        triangles_by_bone[first.bones[static_cast<std::size_t>(strongest)]].push_back(t);
    }
    // A corner's place among its group's corners, valid while `group_of` names that group.
    std::vector<int> group_of(skin.vertices.size(), -1);
    std::vector<std::uint32_t> place(skin.vertices.size(), 0);
    std::map<int, SkinGroup> by_bone;
    for (const auto& [bone, triangles] : triangles_by_bone) {
        SkinGroup& group = by_bone[bone];
        for (std::size_t t : triangles)
            for (std::size_t k = 0; k < 3; ++k) {
                std::uint32_t v = skin.indices[t + k];
                if (group_of[v] != bone) {
                    group_of[v] = bone;
                    place[v] = static_cast<std::uint32_t>(group.vertices.size());
                    group.vertices.push_back(v);
                    for (std::size_t w = 0; w < 4; ++w)
                        if (skin.vertices[v].weights[w] > 0) group.bones.push_back(skin.vertices[v].bones[w]);
                }
                group.triangles.push_back(place[v]);
            }
    }
    std::vector<SkinGroup> groups;
    for (auto& [bone, group] : by_bone) {
        std::sort(group.bones.begin(), group.bones.end());
        group.bones.erase(std::unique(group.bones.begin(), group.bones.end()), group.bones.end());
        groups.push_back(std::move(group));
    }
    return skin_groups_.emplace(&skin, std::move(groups)).first->second;
}

void SceneRenderer::note_skinned_part(const FigureRenderer::Figure& figure) {
    // One part per group of triangles that the same bones move, so that a breath of the chest
    // redraws the chest and arms, not the still skirt under the table. A group's rectangle comes
    // from its corners skinned here as the GPU skins them, and is kept while its bones hold still.
    // Triangles that the room's solid shapes hide from the eye (her lap under the draped table)
    // are left out of it: what moves there never shows.
    const std::vector<SkinGroup>& groups = skin_groups(*figure.mesh);
    skinned_rects_.emplace_back(1e9f, 1e9f, -1e9f, -1e9f);
    const std::vector<SkinVertex>& vertices = figure.mesh->vertices;
    const rt::SolidBox* solid = draw_backdrop_ && backdrop_->shape->solid ? &*backdrop_->shape->solid : nullptr;
    const glm::vec3 eye = prepared_view_->position();
    std::vector<glm::vec3> corners, shown;
    std::vector<std::uint8_t> hidden;  // per corner: 1 hidden, 2 a corner of a triangle that shows
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const SkinGroup& group = groups[g];
        FrameDigest digest;
        digest.add(skinned_part);
        digest.add(figure.mesh);
        digest.add(g);
        digest.add(prepared_view_->view_projection());  // the rectangle is the view's
        for (std::uint8_t bone : group.bones)
            if (bone < figure.skin.size()) digest.add(figure.skin[bone]);
        // The eyes and lids are painted over the head's triangles; they are few, so every group
        // takes them in and a blink redraws the figure.
        digest.add(figure.look);
        digest.add(figure.blink);
        digest.add(solid != nullptr);
        if (solid) digest.add(*solid);
        const std::uint64_t key = digest.value();
        auto known = skin_rects_.find(key);
        if (known == skin_rects_.end()) {
            corners.clear();
            for (std::uint32_t v : group.vertices) {
                // The corner moved by each of its bones, weighed: the same as moving it by the
                // weighed bones, as the GPU does, at a third of the work (most corners have one
                // or two bones, and the matrices are affine).
                const SkinVertex& vertex = vertices[v];
                const glm::vec3& at = vertex.position;
                glm::vec3 moved(0.0f);
                for (std::size_t w = 0; w < 4; ++w) {
                    if (vertex.weights[w] == 0 || vertex.bones[w] >= figure.skin.size()) continue;
                    const glm::mat4& bone = figure.skin[vertex.bones[w]];
                    const glm::vec3 by = glm::vec3(bone[0]) * at.x + glm::vec3(bone[1]) * at.y +
                                         glm::vec3(bone[2]) * at.z + glm::vec3(bone[3]);
                    moved += by * (static_cast<float>(vertex.weights[w]) / 255.0f);
                }
                corners.push_back(moved);
            }
            if (solid) {
                hidden.resize(corners.size());
                for (std::size_t c = 0; c < corners.size(); ++c) hidden[c] = solid->hides(corners[c], eye) ? 1 : 0;
                // A triangle shows wholly or in part unless all three corners are hidden: a solid
                // box hides all of a triangle whose corners it hides (what it hides is convex).
                // Corners of triangles that show are marked 2 as well.
                for (std::size_t t = 0; t + 3 <= group.triangles.size(); t += 3) {
                    const std::uint32_t* c = &group.triangles[t];
                    if (hidden[c[0]] & hidden[c[1]] & hidden[c[2]] & 1) continue;
                    for (int k = 0; k < 3; ++k) hidden[c[k]] |= 2;
                }
                shown.clear();
                for (std::size_t c = 0; c < corners.size(); ++c)
                    if (hidden[c] & 2) shown.push_back(corners[c]);
            }
            const std::vector<glm::vec3>& points = solid ? shown : corners;
            known = skin_rects_
                        .emplace(key, points.empty() ? glm::vec4(1e9f, 1e9f, -1e9f, -1e9f)
                                                     : screen_rect(points.data(), points.size()))
                        .first;
        }
        parts_.push_back({key, known->second, true});
        next_skin_rects_.emplace(key, known->second);
        glm::vec4& all = skinned_rects_.back();
        all = {std::min(all.x, known->second.x), std::min(all.y, known->second.y), std::max(all.z, known->second.z),
               std::max(all.w, known->second.w)};
    }
}

// The passes of a frame, in order. Opaque things first, nearest first, so the depth test spares
// the shading of what they hide: the opaque meshes (what lies before the eyes or on the table),
// the figures behind them (closed shapes, so back faces are culled), then the backdrop; then
// what blends over them (see-through meshes, shadows, glows and sparks), in gathering order.
const SceneRenderer::PassStep SceneRenderer::passes_[] = {
    &SceneRenderer::draw_opaque_meshes, &SceneRenderer::draw_shape_figures, &SceneRenderer::draw_skinned_figures,
    &SceneRenderer::draw_backdrop,      &SceneRenderer::draw_blended,
};

std::uint64_t SceneRenderer::room_key(const gl::FrameTarget& target) const {
    FrameDigest key;
    key.add(clear_color_);
    key.add(prepared_view_->view_projection());
    key.add(prepared_view_->position());
    lights_.add_to(key);
    key.add(backdrop_serial_);
    key.add(target.size());
    key.add(target.samples());
    key.add(target.color_format());
    return key.value();
}

void SceneRenderer::reserve_room(const gl::FrameTarget& target) {
    if (!prepared_view_ || !draw_backdrop_ || !gl::FrameTarget::can_copy()) return;
    room_.buffers.ensure(target.size(), target.samples(), target.color_format());
}

bool SceneRenderer::keep_room(const gl::FrameTarget& target, glm::ivec4 area, bool may_paint) {
    if (!prepared_view_ || !draw_backdrop_ || !gl::FrameTarget::can_copy()) return false;
    const std::uint64_t key = room_key(target);
    const bool held_still = key == last_room_key_;
    last_room_key_ = key;
    const bool same = room_.valid && room_.key == key;
    auto holds = [](const glm::ivec4& outer, const glm::ivec4& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && inner.z <= outer.z && inner.w <= outer.w;
    };
    if (same && holds(room_.area, area)) return true;
    if (!may_paint || !held_still || !ensure_programs()) return false;
    // A room that must grow (cards flying across the table) is painted whole at once, rather
    // than again at each step of the way.
    if (same) area = glm::ivec4(0, 0, target.size().x, target.size().y);
    room_.valid = false;
    room_copied_ = false;  // the room is drawn here, not copied
    // Buffers the drawable's size, painted only over the area: the room is drawn exactly as
    // it would be in the frame itself.
    const glm::ivec2 drawable = target.size();
    if (area.z <= area.x || area.w <= area.y ||
        !room_.buffers.ensure(drawable, target.samples(), target.color_format()))
        return false;
    room_.buffers.bind();
    glViewport(0, 0, drawable.x, drawable.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, drawable.y - area.w, area.z - area.x, area.w - area.y);  // GL's rows go up
    glClearColor(clear_color_.r, clear_color_.g, clear_color_.b, 1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    set_uniforms(opaque_program_, *prepared_view_);
    const PassFrame frame{*prepared_view_, &area};
    draw_backdrop(frame);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    target.bind();
    room_.area = area;
    room_.key = key;
    room_.valid = true;
    ++room_paints_;
    return true;
}

bool SceneRenderer::place_room(const gl::FrameTarget& into, const std::vector<glm::ivec4>& rects) {
    if (!room_.valid || !prepared_view_) return false;
    // The room as kept, depth and all, where the clear would have gone.
    for (const glm::ivec4& rect : rects) room_.buffers.copy_to(into, rect, glm::ivec2(rect.x, rect.y));
    return true;
}

void SceneRenderer::submit(const std::function<void()>& after_clear, const glm::ivec4* only, bool room_placed) {
    draw_calls_ = 0;
    room_copied_ = false;
    if (room_placed && room_.valid && prepared_view_) {
        room_copied_ = true;
    } else {
        const glm::vec4 clear_color = clear_color_;
        glClearColor(clear_color.r, clear_color.g, clear_color.b, 1.0f);
        glClearStencil(0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (!prepared_view_) return;
    if (after_clear) after_clear();
    if ((vertices_.empty() && !draw_backdrop_ && skinned_.empty()) || !ensure_programs()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    if (!vertices_.empty()) {
        dynamic_vao_.bind();
        // Once a frame, however many places it is drawn in: a software renderer waits for the
        // draws before it writes into a buffer they read.
        if (!dynamic_uploaded_) {
            dynamic_vertices_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex), GL_STREAM_DRAW);
            dynamic_indices_.upload(indices_.data(), indices_.size() * sizeof(unsigned), GL_STREAM_DRAW);
            dynamic_uploaded_ = true;
        }
    }
    set_uniforms(opaque_program_, *prepared_view_);
    const PassFrame frame{*prepared_view_, only};
    for (PassStep pass : passes_) (this->*pass)(frame);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::draw_range(std::size_t first, std::size_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(unsigned)));
    ++draw_calls_;
}

void SceneRenderer::draw_opaque_meshes(const PassFrame& frame) {
    GLint tint = opaque_program_.uniform("u_tint");
    dynamic_vao_.bind();
    for (const Command& command : commands_) {
        if (command.pass != Command::Pass::opaque || !meets(frame, command.rect)) continue;
        command.texture->bind(0);
        if (command.small) card_sampler_.bind(0);
        glUniform4fv(tint, 1, glm::value_ptr(command.tint));
        draw_range(command.first_index, command.index_count);
        gl::Sampler::unbind(0);
    }
}

void SceneRenderer::draw_shape_figures(const PassFrame& frame) {
    if (figure_count_ == 0 || !meets(frame, figure_rect_)) return;
    dynamic_vao_.bind();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    textures_.white().bind(0);
    draw_range(figure_first_, figure_count_);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::draw_skinned_figures(const PassFrame& frame) {
    // A skinned figure costs its whole mesh's vertex work however little of it is in the
    // scissor rectangle: one wholly outside it is left out.
    std::vector<FigureRenderer::Figure> outside_kept;
    if (frame.only && !skinned_.empty()) {
        const glm::vec4 scissor(*frame.only);
        std::vector<FigureRenderer::Figure> inside;
        for (std::size_t i = 0; i < skinned_.size(); ++i) {
            const glm::vec4& r = skinned_rects_[i];
            if (r.x < scissor.z && scissor.x < r.z && r.y < scissor.w && scissor.y < r.w) inside.push_back(skinned_[i]);
        }
        if (inside.size() < skinned_.size()) {  // a copy only when some figure stays out
            outside_kept.swap(skinned_);
            skinned_.swap(inside);
        }
    }
    if (!skinned_.empty()) {
        // The same lights as the room's, or the viewer's light when the scene has none.
        FigureRenderer::Lights figure_lights{lights_.positions, lights_.colors, lights_.ranges, lights_.ambient};
        if (!lights_.any) {
            figure_lights.positions.fill(frame.view.position() + frame.view.up() * 0.5f);
            figure_lights.colors = {viewer_light_color, glm::vec3(0.0f), glm::vec3(0.0f)};
            figure_lights.ranges = {viewer_light_range, 1.0f, 1.0f};
            figure_lights.ambient = viewer_ambient;
        }
        draw_calls_ +=
            figure_renderer_.draw(skinned_, frame.view.view_projection(), frame.view.position(), figure_lights);
        opaque_program_.use();
    }
    if (!outside_kept.empty()) skinned_.swap(outside_kept);
}

void SceneRenderer::draw_backdrop(const PassFrame& frame) {
    glUniform4f(opaque_program_.uniform("u_tint"), 1, 1, 1, 1);
    if (!draw_backdrop_ || room_copied_) return;
    backdrop_->vao.bind();
    for (const auto& range : backdrop_->ranges) {
        if (!meets(frame, range.rect)) continue;
        range.texture->bind(0);
        draw_range(range.first, range.count);
    }
}

void SceneRenderer::draw_blended(const PassFrame& frame) {
    bool any_blended = std::any_of(commands_.begin(), commands_.end(),
                                   [](const Command& c) { return c.pass != Command::Pass::opaque; });
    if (!any_blended) return;
    set_uniforms(program_, frame.view);
    GLint tint = program_.uniform("u_tint");
    GLint lit = program_.uniform("u_lit");
    GLint alpha_cut = program_.uniform("u_alpha_cut");
    dynamic_vao_.bind();
    glEnable(GL_BLEND);
    for (const Command& command : commands_) {
        if (command.pass == Command::Pass::opaque || !meets(frame, command.rect)) continue;
        switch (command.pass) {
            case Command::Pass::opaque: continue;
            case Command::Pass::translucent:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_TRUE);
                glDisable(GL_STENCIL_TEST);
                glUniform1i(lit, 1);
                glUniform1f(alpha_cut, 0.02f);
                break;
            case Command::Pass::shadow:
                // Each pixel of the area darkens once, however many meshes overlap above it.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, 0, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                glUniform1i(lit, 0);
                glUniform1f(alpha_cut, 0.03f);
                break;
            case Command::Pass::additive:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glDepthMask(GL_FALSE);
                glDisable(GL_STENCIL_TEST);
                glUniform1i(lit, 0);
                glUniform1f(alpha_cut, 0.004f);
                break;
        }
        command.texture->bind(0);
        if (command.small && command.pass == Command::Pass::translucent) card_sampler_.bind(0);
        glUniform4fv(tint, 1, glm::value_ptr(command.tint));
        draw_range(command.first_index, command.index_count);
        gl::Sampler::unbind(0);
    }
}

}  // namespace fe
