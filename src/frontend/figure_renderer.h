#pragma once
// Draws skinned figures: uploads a model's mesh once and its face texture on first need, then
// draws each figure in one call with its bones' matrices, the scene's lights and its face's
// state (where the irises sit, how shut the lids are). Needs a current GL context; the caller's
// depth state holds, back faces are culled. Draws nothing for a model without a mesh.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/figure_model.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/gl/shaders.h"

namespace fe {

class FigureRenderer {
public:
    explicit FigureRenderer(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}
    FigureRenderer(const FigureRenderer&) = delete;  // owns GL objects
    FigureRenderer& operator=(const FigureRenderer&) = delete;

    struct Lights {
        std::array<glm::vec3, gl::scene_light_count> positions{};
        std::array<glm::vec3, gl::scene_light_count> colors{};
        std::array<float, gl::scene_light_count> ranges{};
        glm::vec3 ambient{0.0f};
    };
    /// One figure to draw: `skin` from `FigureModel::skin_matrices`, the face's state.
    struct Figure {
        const FigureModel* model = nullptr;
        const FigureSkin* mesh = nullptr;  // one of the model's meshes; none: its main one
        std::vector<glm::mat4> skin;
        glm::vec2 look{0.0f};
        float blink = 0.0f;
    };

    /// Draws `figures` as seen from `eye` through `view_projection`; returns the draw calls made.
    int draw(const std::vector<Figure>& figures, const glm::mat4& view_projection, glm::vec3 eye, const Lights& lights);

private:
    struct Gpu {
        gl::VertexArray vao;
        gl::Buffer vertices{GL_ARRAY_BUFFER};
        gl::Buffer indices{GL_ELEMENT_ARRAY_BUFFER};
        std::size_t face_indices = 0;  // the face's triangles come first
        std::size_t body_indices = 0;  // then the rest of her
    };
    bool ensure_program();
    Gpu& upload(const FigureSkin& mesh);
    const gl::Texture& face_of(const FigureModel& model);

    std::string assets_dir_;
    gl::Program program_;       // the face
    gl::Program body_program_;  // the rest
    bool program_tried_ = false;
    gl::Texture white_;
    std::map<const FigureSkin*, Gpu> uploaded_;
    std::map<const FigureModel*, gl::Texture> faces_;  // invalid: none, or it cannot be read
};

}  // namespace fe
