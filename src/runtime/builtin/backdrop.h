#pragma once
// Backdrops: fixed sets that a camera asks the front-end to draw around a scene (its `backdrop`
// field names one). A backdrop is geometry in world space (metres, y up), in pieces that each
// carry a texture painted by code, and optionally a flat area that small meshes lying just
// above it cast soft shadows on. Rooms of the game add the backdrops their scenes use to the
// engine's library; the front-end builds each once, on first need, and draws it as static
// buffers. Nothing here touches GL.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct BackdropVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

/// A texture painted by code: `paint` gives the colour at texture coordinates (u, v) in [0, 1).
struct BackdropTexture {
    std::string name;                                  // pieces that share a name share one texture
    int size = 256;                                    // pixels across and down
    bool repeat = true;                                // tiles across the piece; false clamps at its edges
    std::function<glm::vec3(float u, float v)> paint;  // none: plain white
};

/// Geometry drawn with one texture.
struct BackdropPiece {
    BackdropTexture texture;
    std::vector<BackdropVertex> vertices;
    std::vector<unsigned> indices;
};

/// A level rectangle at height `top_y` over x in [min_xz.x, max_xz.x] and z in [min_xz.y, max_xz.y].
struct ShadowArea {
    float top_y = 0.0f;
    glm::vec2 min_xz{0.0f};
    glm::vec2 max_xz{0.0f};
    bool contains(glm::vec3 p) const {
        return p.x >= min_xz.x && p.x <= max_xz.x && p.z >= min_xz.y && p.z <= max_xz.y;
    }
};

/// A box that the pieces close on every side but the bottom, as a cloth draped over a table
/// does: to an eye above its top, whatever lies inside it or behind it is hidden. It is drawn
/// no larger than the cloth it stands for, so that it hides nothing the cloth lets show.
struct SolidBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    /// Whether the box hides `p` from `eye`: the eye is above the box and the line of sight
    /// between them goes through it.
    bool hides(glm::vec3 p, glm::vec3 eye) const;
};

struct Backdrop {
    /// Drawn in this order: list the nearest pieces first, so the depth test spares the
    /// shading of what they hide.
    std::vector<BackdropPiece> pieces;
    std::optional<ShadowArea> shadow_area;
    std::optional<SolidBox> solid;
};

/// Paints `texture` at `size` x `size` pixels (at least 1): RGBA, rows top to bottom, opaque.
/// Deterministic; large textures are painted on a few threads.
std::vector<std::uint8_t> paint_texture(const BackdropTexture& texture, int size);

/// Backdrops by name, each built once on first request.
class BackdropLibrary {
public:
    using Builder = std::function<Backdrop()>;
    /// Adds (or replaces) the backdrop `name`.
    void add(std::string name, Builder build);
    /// The backdrop `name`, built now if it was not yet; null when there is none of that name.
    const Backdrop* find(const std::string& name);
    /// The names of every backdrop added, in order.
    std::vector<std::string> names() const;

private:
    struct Entry {
        Builder build;
        std::optional<Backdrop> built;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace rt
