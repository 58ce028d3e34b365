#pragma once
// The fortune-teller: a skinned mesh over a small hierarchy of bones, the shapes it was modelled
// from, and its clips, keyframe tracks of bone rotations (and optional position offsets), read
// from assets/figure/figure.json and the mesh file it names.
//
// The shapes (`parts`) are ellipsoids, tapered capsules, tapered cylinders and boxes fixed to
// bones. Our figure tool blends them into smooth surfaces and meshes those in the rest pose; the
// mesh's vertices carry up to four bone weights and are skinned on the GPU. Here the parts stand
// for the body's volume: the pose checks (does a hand pass into the chest or the table?) and the
// screen bounds of the head use them.
//
// A pose holds each bone's local rotation and position. `sample` interpolates a clip's keys at a
// time (slerp between rotations, linear between offsets; looped clips wrap, others hold their
// last key); `blend` mixes two poses for a cross-fade. `skin_matrices` turns a pose into what
// moves each rest-pose vertex to where the pose has it.
//
// File layout:
//   { "bones": [ {"name": "hips", "parent": "root", "position": [x,y,z]}, ... ]   parents first
//     "parts": [ {"name": "robe", "bone": "hips", "shape": "box" | "cylinder" | "capsule" | "sphere",
//                 "size": [...], "position": [x,y,z], "rotation": [x,y,z,w], "color": "#rrggbb",
//                 "segments": 8, ...modelling fields the tool reads} ]
//     "mesh": "figure_mesh.bin"                       (optional: the skinned mesh, beside the file)
//     "mesh_far": {"file": "figure_mesh_far.bin", "below_pixels_per_metre": 600}
//                                                  (optional: a coarser mesh for when she is small)
//     "face": {"texture": "figure/face.png", "eyes": [[u, v], [u, v]], "eye_size": [w, h],
//              "eyeball": [u, v, w, h]}             (optional: where the painted face has its eyes)
//     "clips": { "idle": {"seconds": 4, "loop": true,
//                          "tracks": [ {"bone": "head", "times": [...], "rotations": [[x,y,z,w]...],
//                                       "offsets": [[x,y,z]...] (optional)} ] } } }
//   box size: [x, y, z] centred on the position; cylinder size: [bottom radius, height, top radius],
//   rising along the part's +y from the position; a capsule is such a cylinder with round ends
//   (a sphere of each radius at each end); sphere size: the three radii.
//
// The mesh file (little-endian): "OFM1", u32 vertex count, u32 index count, then per vertex
// position (3 floats), normal (3 floats), uv (2 floats), colour (4 bytes), material (4 bytes:
// skin, face, shine, sheen), bones (4 bytes), weights (4 bytes, summing to 255), then u32 indices.

#include <array>
#include <cstdint>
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
    enum class Shape { box, cylinder, capsule, sphere };
    std::string name;
    int bone = 0;
    Shape shape = Shape::box;
    glm::vec3 size{0.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Whether a point in the part's own space (its position and rotation undone) lies inside
    /// the shape shrunk about its middle to `fraction` of its size.
    bool contains(glm::vec3 local, float fraction = 1.0f) const;
    /// Roughly the signed distance from a point in the part's own space to its surface (negative
    /// inside): exact for capsules, boxes and spheres, close for ellipsoids and cylinders.
    float distance(glm::vec3 local) const;
};

/// One corner of the skinned mesh, in the figure's own space at rest.
struct SkinVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;                          // into the face texture
    std::array<std::uint8_t, 4> color;     // RGBA
    std::array<std::uint8_t, 4> material;  // how much skin, painted face, shine and cloth sheen
    std::array<std::uint8_t, 4> bones;
    std::array<std::uint8_t, 4> weights;  // sum to 255
};

struct FigureSkin {
    std::vector<SkinVertex> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle

    /// Reads the mesh file's bytes (layout above); bones past `bone_count`, indices past the
    /// vertices or a short file are refused with the reason in `error`.
    static std::optional<FigureSkin> parse(const std::string& bytes, std::size_t bone_count, std::string& error);
    std::string serialize() const;
};

/// Where the painted face keeps its eyes, in texture coordinates (v down from the top row).
struct FigureFace {
    std::string texture;              // asset path, "" for none
    std::array<glm::vec2, 2> eyes{};  // centres of the eye openings
    glm::vec2 eye_size{0.0f};         // half width and half height of an opening
    glm::vec4 eyeball{0.0f};          // the eyeball's tile: u, v, width, height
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
    /// The skinned mesh; empty when the file names none.
    const FigureSkin& skin() const { return skin_; }
    const FigureFace& face() const { return face_; }
    /// The mesh file the figure names ("" for none), relative to the figure's own file.
    const std::string& mesh_file() const { return mesh_file_; }
    /// Attaches a skinned mesh (checked against the bones), as `load_file` does from the file
    /// the figure names; `far` attaches the coarser one.
    bool set_skin_bytes(const std::string& bytes, std::string& error, bool far = false);
    /// The coarser mesh and its file ("" and empty for none).
    const FigureSkin& far_skin() const { return far_skin_; }
    const std::string& far_mesh_file() const { return far_mesh_file_; }
    /// Whether the coarser mesh is the one to draw when a metre at her is `pixels_per_metre`
    /// pixels on screen, given the one drawn before (`far_before`): it is, below the figure's
    /// threshold, and the choice holds within 5 % of it either way, so that she does not switch
    /// meshes back and forth as she leans.
    bool far_at(float pixels_per_metre, bool far_before) const;
    /// The mesh to draw: the coarser one when `far` and there is one.
    const FigureSkin& skin_for(bool far) const { return far && !far_skin_.indices.empty() ? far_skin_ : skin_; }

    FigurePose rest_pose() const;
    FigurePose sample(const FigureClip& clip, double seconds) const;
    /// `from` at weight 0, `to` at weight 1.
    static FigurePose blend(const FigurePose& from, const FigurePose& to, float weight);
    /// Each bone's world matrix for a pose of the figure placed at `model_world`.
    std::vector<glm::mat4> bone_matrices(const FigurePose& pose, const glm::mat4& model_world) const;
    /// For each bone, what takes a rest-pose mesh vertex to where `pose` puts it in the world.
    std::vector<glm::mat4> skin_matrices(const FigurePose& pose, const glm::mat4& model_world) const;

private:
    std::vector<FigureBone> bones_;
    std::vector<FigureClip> clips_;
    std::vector<FigureVertex> triangles_;
    std::vector<FigurePart> parts_;
    std::vector<glm::mat4> inverse_rest_;  // undoes each bone's rest placement
    FigureSkin skin_;
    FigureSkin far_skin_;
    FigureFace face_;
    std::string mesh_file_;
    std::string far_mesh_file_;
    float far_below_ = 0;  // pixels a metre
};

}  // namespace fe
