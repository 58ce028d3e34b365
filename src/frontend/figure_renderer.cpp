/*
 * Turns a list of posed figures into GL draw calls, building what each needs on first use and
 * keeping it for later frames. A draw first makes sure the shader programs exist, then per figure
 * fetches the mesh's buffers and draws up to two ranges of one index buffer: triangles touched by
 * face paint, then the rest. Both ranges share the vertices and bone matrices but may use
 * different programs, so the common uniforms are set again for each range. Buffers and face
 * textures are cached by the address of the mesh or model, which must therefore stay put and
 * unchanged between draws.
 */
#include "frontend/figure_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/image_file.h"
#include "runtime/core/log.h"

namespace fe {

namespace {

// The rim light: from behind her and above, a little cool against the candles' warmth.
constexpr glm::vec3 rim_direction{0.25f, 0.55f, -0.8f};
constexpr glm::vec3 rim_color{0.55f, 0.42f, 0.5f};

}  // namespace

// Builds the programs on the first call only. A failure is remembered too, so it is logged once
// and later calls return false without compiling again. Success depends on the face's program
// alone.
bool FigureRenderer::ensure_program() {
    if (program_tried_) return program_.is_valid();
    program_tried_ = true;
    std::string error;
    program_ = gl::Program::build(gl::figure_vertex_shader(gl::native_dialect),
                                  gl::figure_fragment_shader(gl::native_dialect, gl::FigurePart::face), error);
    if (!program_.is_valid()) rt::log_error("the fortune-teller cannot be drawn: " + error);
    // Without its own shader the body is drawn with the face's, which draws it the same.
    body_program_ = gl::Program::build(gl::figure_vertex_shader(gl::native_dialect),
                                       gl::figure_fragment_shader(gl::native_dialect, gl::FigurePart::body), error);
    if (program_.is_valid() && !body_program_.is_valid())
        rt::log_warning("the fortune-teller's body is drawn with her face's shader: " + error);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = gl::Texture::rgba(1, 1, white, false, gl::Texture::Wrap::clamp);
    return program_.is_valid();
}

// A cached mesh returns at once. References into a std::map survive later insertions, so the
// returned one stays good while other meshes are added.
FigureRenderer::Gpu& FigureRenderer::upload(const FigureSkin& skin) {
    auto found = uploaded_.find(&skin);
    if (found != uploaded_.end()) return found->second;
    Gpu& gpu = uploaded_[&skin];
    gpu.vao = gl::VertexArray::make();
    // The vertex array must be bound before the index buffer and the attributes are set up,
    // because it records both.
    gpu.vao.bind();
    gpu.vertices = gl::Buffer(GL_ARRAY_BUFFER);
    gpu.indices = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
    gpu.vertices.bind();
    gpu.vertices.upload(skin.vertices.data(), skin.vertices.size() * sizeof(SkinVertex), GL_STATIC_DRAW);
    // The face's triangles first: those with a corner the face is painted over. Elsewhere the
    // paint is nowhere above 1/255, which the face's shader leaves unpainted as well.
    std::vector<std::uint32_t> face, body;
    // Steps over whole triangles; with 7 indices, t takes 0 and 3 and the last index is dropped.
    for (std::size_t t = 0; t + 3 <= skin.indices.size(); t += 3) {
        const std::uint32_t* corner = &skin.indices[t];
        // One painted corner is enough, since the paint value is interpolated across the triangle.
        // The range check comes first so that no vertex past the end is read.
        const bool painted = std::any_of(corner, corner + 3, [&](std::uint32_t v) {
            return v < skin.vertices.size() && skin.vertices[v].material[1] > 1;
        });
        std::vector<std::uint32_t>& part = painted ? face : body;
        part.insert(part.end(), corner, corner + 3);
    }
    // Both counts are taken before the lists are joined; afterwards face.size() would cover the
    // body as well.
    gpu.face_indices = face.size();
    gpu.body_indices = body.size();
    face.insert(face.end(), body.begin(), body.end());
    gpu.indices.bind();
    gpu.indices.upload(face.data(), face.size() * sizeof(std::uint32_t), GL_STATIC_DRAW);
    constexpr std::size_t stride = sizeof(SkinVertex);
    gl::VertexArray::attribute(0, 3, stride, offsetof(SkinVertex, position));
    gl::VertexArray::attribute(1, 3, stride, offsetof(SkinVertex, normal));
    gl::VertexArray::attribute(2, 2, stride, offsetof(SkinVertex, uv));
    gl::VertexArray::attribute(3, 4, stride, offsetof(SkinVertex, color), true);
    gl::VertexArray::attribute(4, 4, stride, offsetof(SkinVertex, material), true);
    gl::VertexArray::attribute(5, 4, stride, offsetof(SkinVertex, bones), true);
    gl::VertexArray::attribute(6, 4, stride, offsetof(SkinVertex, weights), true);
    // Unbound here so that index buffers bound later are not recorded in this vertex array.
    glBindVertexArray(0);
    return gpu;
}

const gl::Texture& FigureRenderer::face_of(const FigureModel& model) {
    auto found = faces_.find(&model);
    if (found != faces_.end()) return found->second.is_valid() ? found->second : white_;
    // The empty entry goes in before the file is read, so a missing or unreadable texture is
    // neither retried nor warned about again, and white stands in for it.
    gl::Texture& face = faces_[&model];
    if (!model.face().texture.empty()) {
        std::string error;
        RgbaImage image = read_image(assets_dir_ + "/" + model.face().texture, error);
        if (image.empty()) rt::log_warning("the fortune-teller's face: " + error);
        else face = gl::Texture::rgba(image.width, image.height, image.pixels.data(), true, gl::Texture::Wrap::clamp);
    }
    return face.is_valid() ? face : white_;
}

int FigureRenderer::draw(const std::vector<Figure>& figures, const glm::mat4& view_projection, glm::vec3 eye,
                         const Lights& lights) {
    int calls = 0;
    if (figures.empty() || !ensure_program()) return 0;
    const glm::vec3 rim = glm::normalize(rim_direction);
    // Uniforms are stored per program and glUniform writes to the current one, so the program is
    // made current before they are set.
    auto use = [&](const gl::Program& program) {
        program.use();
        glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
        glUniform3fv(program.uniform("u_eye"), 1, glm::value_ptr(eye));
        glUniform3fv(program.uniform("u_ambient"), 1, glm::value_ptr(lights.ambient));
        glUniform3fv(program.uniform("u_light_position"), gl::scene_light_count, glm::value_ptr(lights.positions[0]));
        glUniform3fv(program.uniform("u_light_color"), gl::scene_light_count, glm::value_ptr(lights.colors[0]));
        glUniform1fv(program.uniform("u_light_range"), gl::scene_light_count, lights.ranges.data());
        glUniform3fv(program.uniform("u_rim_direction"), 1, glm::value_ptr(rim));
        glUniform3fv(program.uniform("u_rim_color"), 1, glm::value_ptr(rim_color));
        glUniform1i(program.uniform("u_face"), 0);
    };
    const gl::Program& body = body_program_.is_valid() ? body_program_ : program_;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const Figure& figure : figures) {
        if (!figure.model || figure.skin.empty()) continue;
        const FigureSkin& mesh = figure.mesh ? *figure.mesh : figure.model->skin();
        if (mesh.indices.empty()) continue;
        // A model with more bones than the shader's array holds is skipped whole rather than drawn
        // with some bones lacking matrices.
        if (figure.model->bones().size() > static_cast<std::size_t>(gl::figure_bone_count)) continue;
        Gpu& gpu = upload(mesh);
        const FigureFace& face = figure.model->face();
        const auto bone_count = static_cast<GLsizei>(std::min<std::size_t>(figure.skin.size(), gl::figure_bone_count));
        gpu.vao.bind();
        // The face and its eyes, then the rest of her with the same bones.
        for (const bool face_part : {true, false}) {
            const gl::Program* program = face_part ? &program_ : &body;
            const std::size_t count = face_part ? gpu.face_indices : gpu.body_indices;
            if (count == 0) continue;
            use(*program);
            if (face_part) {
                glUniform4f(program->uniform("u_eye_centres"), face.eyes[0].x, face.eyes[0].y, face.eyes[1].x,
                            face.eyes[1].y);
                glUniform2fv(program->uniform("u_eye_size"), 1, glm::value_ptr(face.eye_size));
                glUniform4fv(program->uniform("u_eyeball"), 1, glm::value_ptr(face.eyeball));
                glUniform2fv(program->uniform("u_look"), 1, glm::value_ptr(figure.look));
                glUniform1f(program->uniform("u_blink"), figure.blink);
                // Bound to unit 0, the unit u_face was given above.
                face_of(*figure.model).bind(0);
            }
            glUniformMatrix4fv(program->uniform("u_bones"), bone_count, GL_FALSE, glm::value_ptr(figure.skin[0]));
            // The body starts where the face ends, and GL wants that as a byte offset: with 2 face
            // triangles, first is 6 and the offset 24.
            const std::size_t first = face_part ? 0 : gpu.face_indices;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
            ++calls;
        }
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    return calls;
}

}  // namespace fe
