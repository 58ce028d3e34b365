#pragma once
// The "table_room" backdrop a camera may ask for: the fortune-teller's room (floor, walls,
// curtains, her high-backed chair) and the table with its cloth, built by code in world space
// (metres, y up) around the scene's own objects, with textures painted by code as well. The
// geometry is built once and drawn as static buffers; nothing here touches GL.
//
// The table top is at y = 0.92, so that cards lying at y = 0.9214 rest on the cloth.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/image_file.h"

namespace fe {

struct BackdropVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

/// Geometry drawn with one texture.
struct BackdropPiece {
    std::string texture;   // a name `paint_backdrop_texture` knows
    std::vector<BackdropVertex> vertices;
    std::vector<unsigned> indices;
};

struct TableArea {
    float top_y = 0.92f;
    glm::vec2 min_xz{-1.05f, 0.18f};
    glm::vec2 max_xz{1.05f, 1.50f};
    bool contains(glm::vec3 p) const {
        return p.x >= min_xz.x && p.x <= max_xz.x && p.z >= min_xz.y && p.z <= max_xz.y;
    }
};

struct Backdrop {
    std::vector<BackdropPiece> pieces;
    TableArea table;
    std::vector<glm::vec3> candle_flames;   // where the candles' flames burn
};

/// The table and room around the scene.
Backdrop build_table_room();

/// The texture names the pieces use: "wall", "floor", "cloth", "drape", "wood", "plain".
/// Painted by code (deterministic), `size` x `size` pixels, tiling where the piece repeats it.
RgbaImage paint_backdrop_texture(const std::string& name, int size);

/// The table room with every texture its pieces use, painted at the size each piece wants (the
/// cloth 512, the flat "plain" 1, the rest 256), by texture name. Plain CPU work: it runs on a
/// background thread while the window opens.
struct PaintedBackdrop {
    Backdrop shape;
    std::map<std::string, RgbaImage> textures;
};
PaintedBackdrop paint_table_room();

}  // namespace fe
