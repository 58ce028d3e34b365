#pragma once
// The fortune-teller: a low-poly figure made of simple shapes (boxes, tapered cylinders and
// ellipsoids) fixed to the bones of a small hierarchy, and its clips, keyframe tracks of bone
// rotations (and optional position offsets), read from assets/figure/figure.json.
//
// A pose holds each bone's local rotation and position. `sample` interpolates a clip's keys at a
// time (slerp between rotations, linear between offsets; looped clips wrap, others hold their
// last key); `blend` mixes two poses for a cross-fade. The renderer turns a pose into bone
// matrices and the bone-space geometry into world triangles.
//
// File layout:
//   { "bones": [ {"name": "hips", "parent": "root", "position": [x,y,z]}, ... ]   parents first
//     "parts": [ {"name": "robe", "bone": "hips", "shape": "box" | "cylinder" | "sphere",
//                 "size": [...], "position": [x,y,z], "rotation": [x,y,z,w], "color": "#rrggbb",
//                 "segments": 8} ]
//     "clips": { "idle": {"seconds": 4, "loop": true,
//                          "tracks": [ {"bone": "head", "times": [...], "rotations": [[x,y,z,w]...],
//                                       "offsets": [[x,y,z]...] (optional)} ] } } }
//   box size: [x, y, z] centred on the position; cylinder size: [bottom radius, height, top radius],
//   rising along the part's +y from the position; sphere size: the three radii.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fe {

struct FigureBone {
    std::string name;
    int parent = -1;           // index of the parent bone, -1 for the root
    glm::vec3 position{0.0f};  // rest position relative to the parent
};

struct FigureTrack {
    int bone = 0;
    std::vector<float> times;          // seconds, increasing
    std::vector<glm::quat> rotations;  // one per time
    std::vector<glm::vec3> offsets;    // empty, or one per time
};

struct FigureClip {
    std::string name;
    float seconds = 1.0f;
    bool loop = true;
    std::vector<FigureTrack> tracks;
};

struct FigurePose {
    std::vector<glm::quat> rotations;  // local, per bone
    std::vector<glm::vec3> positions;  // local, per bone
};

/// One corner of a figure triangle, in the space of its bone.
struct FigureVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
    int bone;
    int part;  // index into `FigureModel::parts()`
};

/// One shape of the figure, fixed to a bone: where it sits on the bone and how big it is (the
/// file's fields, see above).
struct FigurePart {
    enum class Shape { box, cylinder, sphere };
    std::string name;
    int bone = 0;
    Shape shape = Shape::box;
    glm::vec3 size{0.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Whether a point in the part's own space (its position and rotation undone) lies inside
    /// the shape shrunk about its middle to `fraction` of its size.
    bool contains(glm::vec3 local, float fraction = 1.0f) const;
};

class FigureModel {
public:
    /// Parses the figure's JSON; on failure returns nothing and says why in `error`.
    static std::optional<FigureModel> parse(std::string_view json_text, std::string& error);
    static std::optional<FigureModel> load_file(const std::string& path, std::string& error);

    const std::vector<FigureBone>& bones() const { return bones_; }
    int bone_index(std::string_view name) const;  // -1 when there is no such bone
    const std::vector<FigureClip>& clips() const { return clips_; }
    const FigureClip* clip(std::string_view name) const;
    /// Triangles (three vertices each) in bone space. Round surfaces (ellipsoids, the sides of
    /// cylinders) carry the smooth normals of the true shape; flat faces their face's normal.
    const std::vector<FigureVertex>& triangles() const { return triangles_; }
    const std::vector<FigurePart>& parts() const { return parts_; }

    FigurePose rest_pose() const;
    FigurePose sample(const FigureClip& clip, double seconds) const;
    /// `from` at weight 0, `to` at weight 1.
    static FigurePose blend(const FigurePose& from, const FigurePose& to, float weight);
    /// Each bone's world matrix for a pose of the figure placed at `model_world`.
    std::vector<glm::mat4> bone_matrices(const FigurePose& pose, const glm::mat4& model_world) const;

private:
    std::vector<FigureBone> bones_;
    std::vector<FigureClip> clips_;
    std::vector<FigureVertex> triangles_;
    std::vector<FigurePart> parts_;
};

}  // namespace fe
