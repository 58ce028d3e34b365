#pragma once
// A small scene of cards for the card tests: the card mesh layout of the main scene (items 0-3
// the face, 4-7 the back), plain colour materials so that no texture is needed.

#include <string>

namespace test {

inline std::string card_mesh_json() {
    return R"("card": {
        "positions": [[-0.035,-0.06,0.0001],[0.035,-0.06,0.0001],[-0.035,0.06,0.0001],[0.035,0.06,0.0001],
                      [0.035,-0.06,-0.0001],[-0.035,-0.06,-0.0001],[0.035,0.06,-0.0001],[-0.035,0.06,-0.0001]],
        "uvs": [[0,0],[1,0],[0,1],[1,1],[0.5,0.5],[0.6,0.5],[0.5,0.6],[0.6,0.6]],
        "indices": [0,1,3,0,3,2,4,5,7,4,7,6],
        "submeshes": [{"material": "color:#ffffff", "first": 0, "count": 6},
                      {"material": "color:#202040", "first": 6, "count": 6}]})";
}

/// One card object named `name` with face `num`, at `position` (JSON array text).
inline std::string card_json(const std::string& name, int num, const std::string& position = "[0,0,0]") {
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(,
        "components": [{"type": "carta", "num": )" +
           std::to_string(num) + R"(}, {"type": "mesh_holder", "mesh": "card"}],
        "children": [{"name": "marker"}, {"name": "sparks", "components": [{"type": "particle_effect"}]}]})";
}

}  // namespace test
