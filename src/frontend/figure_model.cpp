/*
 * Turns a JSON description of a jointed figure, with up to two binary skinned meshes, into a model
 * that can be posed. Parsing fills the bones first, because parts, clips and meshes refer to bones
 * by their place in that list, and it ends by storing the inverse rest matrix of each bone. Parts
 * become plain triangles through one builder and also answer distance and containment queries in
 * their own space. For a frame, a clip is sampled into a pose, two poses may be blended, and the
 * pose becomes world or skinning matrices. Bad input comes back as an empty result with a message,
 * so a half-read model is not handed out.
 */
#include "frontend/figure_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "frontend/rich_text.h"
#include "runtime/core/files.h"

namespace fe {

namespace {

using nlohmann::json;

constexpr float pi = 3.14159265358979f;

glm::vec3 read_vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

// Normalised on reading because slerp and the matrix conversion expect unit quaternions. The
// negated test also refuses a length that is not a number; the throw is caught in
// FigureModel::parse.
glm::quat read_quat(const json& j) {
    // Stored as [x, y, z, w], the order scene files use.
    glm::quat q(j.at(3).get<float>(), j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>());
    float length = glm::length(q);
    if (!(length > 1e-6f)) throw std::runtime_error("a rotation of zero length");
    return q / length;
}

// Builds the triangles of one convex shape; each triangle faces away from `inside`. A shape
// with a round surface gives the builder its true normal, so that the low-poly shape shades as
// smoothly as the shape it stands for; flat faces keep their face's normal.
class ShapeBuilder {
public:
    using NormalAt = glm::vec3 (*)(glm::vec3 point, glm::vec3 size);

    ShapeBuilder(std::vector<FigureVertex>& out, int bone, int part, glm::vec4 color, glm::vec3 position,
                 glm::quat rotation, glm::vec3 size)
        : out_(out), bone_(bone), part_(part), color_(color), position_(position), rotation_(rotation), size_(size) {}

    // Corners may come in either winding: a normal that points toward `inside` is flipped and two
    // corners are swapped with it, so winding and normal still agree. `inside` must therefore lie
    // within the convex shape, in the same unplaced space as the corners.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, NormalAt smooth = nullptr) {
        glm::vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        if (length < 1e-10f) return;  // a degenerate sliver at a pole or a pointed cap
        n /= length;
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
            n = -n;
            std::swap(b, c);
        }
        // The smooth normal is taken at the unplaced point, before rotation. Where it comes back
        // as zero, as on a cylinder's axis, the corner falls back to the face's normal instead of
        // normalising a zero vector.
        for (glm::vec3 p : {a, b, c}) {
            glm::vec3 normal = n;
            if (smooth) {
                glm::vec3 s = smooth(p, size_);
                if (glm::dot(s, s) > 1e-12f) normal = glm::normalize(s);
            }
            out_.push_back({position_ + rotation_ * p, rotation_ * normal, color_, bone_, part_});
        }
    }
    // The corners must follow one another round the edge, in either direction, since the split
    // runs along the diagonal from a to c.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside) {
        triangle(a, b, c, inside);
        triangle(a, c, d, inside);
    }

private:
    // Borrowed, not owned: the list has to outlive the builder, and the triangles are appended to
    // whatever it already holds.
    std::vector<FigureVertex>& out_;
    int bone_;
    int part_;
    glm::vec4 color_;
    glm::vec3 position_;
    glm::quat rotation_;
    glm::vec3 size_;
};

// The ellipsoid's normal: the gradient of (x/rx)^2 + (y/ry)^2 + (z/rz)^2.
glm::vec3 ellipsoid_normal(glm::vec3 p, glm::vec3 radii) { return p / (radii * radii); }

// A tapered cylinder's side (size: bottom radius, height, top radius): outward, tilted by the taper.
glm::vec3 cylinder_side_normal(glm::vec3 p, glm::vec3 size) {
    glm::vec2 radial(p.x, p.z);
    float r = glm::length(radial);
    if (r < 1e-9f) return glm::vec3(0.0f);
    radial /= r;
    // The normal rises by the radius lost per unit of height. With bottom radius 0.10, top radius
    // 0.06 and height 0.4 the slope is 0.1, so the side faces slightly up. The result is not of
    // unit length; `triangle` normalises it.
    float slope = size.y > 1e-9f ? (size.x - size.z) / size.y : 0.0f;
    return {radial.x, slope, radial.y};
}

void build_box(ShapeBuilder& b, glm::vec3 size) {
    glm::vec3 h = size * 0.5f;
    auto corner = [&](int x, int y, int z) { return glm::vec3(x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z); };
    glm::vec3 c(0.0f);
    b.quad(corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0), c);
    b.quad(corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1), c);
    b.quad(corner(0, 0, 0), corner(0, 1, 0), corner(0, 1, 1), corner(0, 0, 1), c);
    b.quad(corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1), c);
    b.quad(corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1), c);
    b.quad(corner(0, 1, 0), corner(1, 1, 0), corner(1, 1, 1), corner(0, 1, 1), c);
}

// The base sits at y = 0 and the top at y = height, so the inner point is at half height. The caps
// pass no normal function and stay flat. A top radius of 0 makes a cone: its top cap and one of
// each pair of side triangles collapse and are dropped by `triangle`.
void build_cylinder(ShapeBuilder& b, float bottom_radius, float height, float top_radius, int segments) {
    glm::vec3 inside(0.0f, height * 0.5f, 0.0f);
    auto ring = [&](int i, float radius, float y) {
        float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3(std::sin(a) * radius, y, std::cos(a) * radius);
    };
    for (int i = 0; i < segments; ++i) {
        glm::vec3 b0 = ring(i, bottom_radius, 0), b1 = ring(i + 1, bottom_radius, 0);
        glm::vec3 t0 = ring(i, top_radius, height), t1 = ring(i + 1, top_radius, height);
        b.triangle(b0, b1, t1, inside, cylinder_side_normal);
        b.triangle(b0, t1, t0, inside, cylinder_side_normal);
        b.triangle(glm::vec3(0.0f), b0, b1, inside);
        b.triangle(glm::vec3(0.0f, height, 0.0f), t0, t1, inside);
    }
}

void build_sphere(ShapeBuilder& b, glm::vec3 radii, int segments) {
    // Half as many rings as segments keeps the patches about square: 8 segments give 4 rings. The
    // minimum of 2 keeps an equator between the poles, without which 3 segments would give a
    // single ring and no volume.
    int rings = std::max(2, segments / 2);
    auto point = [&](int ring_index, int i) {
        float polar = pi * static_cast<float>(ring_index) / static_cast<float>(rings);
        float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3(std::sin(polar) * std::sin(a) * radii.x, std::cos(polar) * radii.y,
                         std::sin(polar) * std::cos(a) * radii.z);
    };
    glm::vec3 c(0.0f);
    for (int r = 0; r < rings; ++r) {
        for (int i = 0; i < segments; ++i) {
            glm::vec3 p00 = point(r, i), p01 = point(r, i + 1), p10 = point(r + 1, i), p11 = point(r + 1, i + 1);
            b.triangle(p00, p10, p11, c, ellipsoid_normal);
            b.triangle(p00, p11, p01, c, ellipsoid_normal);
        }
    }
}

// A capsule: the tapered cylinder's side with a sphere of each radius closing each end.
void build_capsule(ShapeBuilder& b, const FigurePart& part, int segments) {
    int rings = std::max(4, segments);
    auto point = [&](int ring_index, int i) {
        // Rings run over the bottom sphere's lower half, then the top sphere's upper half.
        float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
        // The ring after the middle one repeats its polar angle on the other sphere, and the band
        // between those two is the capsule's side. With 8 rings, rings 4 and 5 both use 4/7 of pi,
        // while ring 0 is the bottom pole and ring 8 the top one.
        bool top = ring_index > rings / 2;
        float polar = pi * static_cast<float>(ring_index - (top ? 1 : 0)) / static_cast<float>(rings - 1);
        float radius = top ? part.size.z : part.size.x;
        float y = (top ? part.size.y : 0.0f) + std::cos(pi - polar) * radius;
        float r = std::sin(polar) * radius;
        return glm::vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    glm::vec3 c(0.0f, part.size.y * 0.5f, 0.0f);
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            glm::vec3 p00 = point(r, i), p01 = point(r, i + 1), p10 = point(r + 1, i), p11 = point(r + 1, i + 1);
            b.triangle(p00, p10, p11, c);
            b.triangle(p00, p11, p01, c);
        }
}

// Least significant byte first, whatever the machine's own order: bytes 1, 2, 0, 0 give 513. The
// cast to unsigned char stops bytes from 128 up from being sign-extended into the higher bits. The
// caller must make sure that four bytes exist at `at`.
std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void write_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The bits are copied, not converted, so a value written by `write_f32` comes back exactly the
// same.
float read_f32(const std::string& bytes, std::size_t at) {
    std::uint32_t bits = read_u32(bytes, at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void write_f32(std::string& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    write_u32(out, bits);
}

// The packed size in the file: eight floats (position, normal, uv) and four groups of four bytes
// (colour, material, bones, weights), 48 bytes in all. It must change together with
// FigureSkin::parse and `serialize`.
constexpr std::size_t skin_vertex_bytes = 8 * 4 + 4 * 4;

}  // namespace

// The point is in the part's own space, before its position and rotation. Negative results are
// inside. Boxes and spheres are centred on the origin, while cylinders and capsules stand on it
// and reach up to `size.y`.
float FigurePart::distance(glm::vec3 p) const {
    switch (shape) {
        case Shape::box: {
            // Outside, the first term measures to the nearest face, edge or corner and the second
            // is 0; inside, the first is 0 and the second is minus the depth below the nearest
            // face. For a box of side 2, the point (3, 0, 0) gives 2 and the centre gives -1.
            glm::vec3 q = glm::abs(p) - size * 0.5f;
            return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        }
        // Along an axis of radius r, a point at 2r has k0 = 2 and k1 = 2/r, which gives r. At the
        // centre k1 is 0, so the smallest radius stands in for the division.
        case Shape::sphere: {
            // The usual close estimate for an ellipsoid: exact on its surface and along its axes.
            float k0 = glm::length(p / size), k1 = glm::length(p / (size * size));
            return k1 > 1e-9f ? k0 * (k0 - 1.0f) / k1 : -std::min({size.x, size.y, size.z});
        }
        case Shape::cylinder: {
            float height = size.y;
            float t = height > 0 ? std::clamp(p.y / height, 0.0f, 1.0f) : 0.0f;
            float radius = size.x + (size.z - size.x) * t;
            // Measured straight out from the axis at the point's height, not square to a tapered
            // side.
            float side = std::sqrt(p.x * p.x + p.z * p.z) - radius;
            float caps = std::max(-p.y, p.y - height);
            return std::max(side, caps);
        }
        case Shape::capsule: {
            // A cone with round ends of radius r1 at y = 0 and r2 at y = h (exact).
            float r1 = size.x, h = size.y, r2 = size.z;
            // The problem is solved in the plane of (distance from the axis, height), as the shape
            // is round about y.
            glm::vec2 q(std::sqrt(p.x * p.x + p.z * p.z), p.y);
            if (h < 1e-6f) return glm::length(glm::vec3(p)) - std::max(r1, r2);
            // b and a are the sine and cosine of the side's tilt, and k is how far along the
            // slanted side the point lies. Below 0 the bottom ball is nearest, past a * h the top
            // one. With radii 0.10 and 0.04 and h = 0.1, b is 0.6 and a is 0.8; the point (0.2,
            // 0.15) has k = 0, where the side and the bottom ball both give 0.15. The clamp avoids
            // the root of a negative number when the radii differ by more than h.
            float b = (r1 - r2) / h;
            float a = std::sqrt(std::max(1.0f - b * b, 0.0f));
            float k = glm::dot(q, glm::vec2(-b, a));
            if (k < 0.0f) return glm::length(q) - r1;
            if (k > a * h) return glm::length(q - glm::vec2(0.0f, h)) - r2;
            return glm::dot(q, glm::vec2(a, b)) - r1;
        }
    }
    return 1e9f;
}

// Tests the shape scaled by `fraction`, so a value below 1 leaves out a skin near the surface: a
// box side of 0.2 at 0.9 accepts points less than 0.09 from the centre. Points exactly on the
// scaled surface count as outside.
bool FigurePart::contains(glm::vec3 local, float fraction) const {
    switch (shape) {
        case Shape::box: {
            glm::vec3 h = size * (0.5f * fraction);
            return std::abs(local.x) < h.x && std::abs(local.y) < h.y && std::abs(local.z) < h.z;
        }
        case Shape::sphere: {
            glm::vec3 q = local / (size * fraction);
            return glm::dot(q, q) < 1.0f;
        }
        case Shape::capsule: {
            // Shrunk about its own axis: the radius at the nearest point of the axis, times the
            // fraction, over the axis shortened at both ends by the same fraction of the radii.
            float h = size.y;
            // Clamping t makes each end a ball: below the base it is 0 and above the top it is 1,
            // so the test there uses that end's own radius times the fraction.
            float t = h > 0 ? std::clamp(local.y / h, 0.0f, 1.0f) : 0.0f;
            glm::vec3 axis(0.0f, t * h, 0.0f);
            float radius = (size.x + (size.z - size.x) * t) * fraction;
            glm::vec3 d = local - axis;
            return glm::dot(d, d) < radius * radius;
        }
        case Shape::cylinder: {
            // Shrunk about its middle height; the radius tapers linearly from bottom to top.
            float height = size.y, middle = height * 0.5f;
            float y = local.y - middle;
            if (std::abs(y) >= middle * fraction) return false;
            float t = height > 0 ? local.y / height : 0.0f;
            // The taper is read at the point's real height and scaled afterwards, so the shrunk
            // side keeps the proportions of the full one at that height.
            float radius = (size.x + (size.z - size.x) * t) * fraction;
            return local.x * local.x + local.z * local.z < radius * radius;
        }
    }
    return false;
}

std::optional<FigureModel> FigureModel::parse(std::string_view json_text, std::string& error) {
    FigureModel model;
    try {
        json root = json::parse(json_text);
        for (const json& b : root.at("bones")) {
            FigureBone bone;
            bone.name = b.at("name").get<std::string>();
            std::string parent = b.value("parent", std::string());
            if (!parent.empty()) {
                // The lookup runs before this bone is added, so a parent must come earlier in the
                // list and a bone cannot be its own parent. `bone_matrices` relies on this order
                // to finish in one pass.
                bone.parent = model.bone_index(parent);
                if (bone.parent < 0)
                    throw std::runtime_error("bone \"" + bone.name + "\": parent \"" + parent +
                                             "\" is not listed before it");
            }
            // Lookups by name stop at the first match, so a second bone of the same name could not
            // be reached by parts or tracks.
            if (model.bone_index(bone.name) >= 0) throw std::runtime_error("bone \"" + bone.name + "\" twice");
            if (b.contains("position")) bone.position = read_vec3(b.at("position"));
            model.bones_.push_back(std::move(bone));
        }
        if (model.bones_.empty()) throw std::runtime_error("no bones");

        for (const json& p : root.at("parts")) {
            std::string name = p.value("name", std::string("?"));
            std::string bone_name = p.at("bone").get<std::string>();
            int bone = model.bone_index(bone_name);
            if (bone < 0) throw std::runtime_error("part \"" + name + "\": no bone \"" + bone_name + "\"");
            auto color = parse_color(p.value("color", std::string("#ffffff")));
            if (!color) throw std::runtime_error("part \"" + name + "\": bad colour");
            glm::vec3 position = p.contains("position") ? read_vec3(p.at("position")) : glm::vec3(0.0f);
            glm::quat rotation = p.contains("rotation") ? read_quat(p.at("rotation")) : glm::quat(1, 0, 0, 0);
            // Three is the fewest sides that enclose a volume; the upper limit bounds the triangle
            // count, which for spheres and capsules grows with the square of this number.
            int segments = std::clamp(p.value("segments", 8), 3, 64);
            glm::vec3 size = read_vec3(p.at("size"));
            // Taken before the part is added, so it equals the index the part will get, and the
            // triangles carry that index.
            auto part_index = static_cast<int>(model.parts_.size());
            ShapeBuilder builder(model.triangles_, bone, part_index, *color, position, rotation, size);
            // What `size` means depends on the shape: full side lengths for a box, radii for a
            // sphere, and bottom radius, height and top radius for a cylinder or capsule.
            std::string shape = p.at("shape").get<std::string>();
            FigurePart part{name, bone, FigurePart::Shape::box, size, position, rotation};
            if (shape == "box") {
                build_box(builder, size);
            } else if (shape == "cylinder") {
                part.shape = FigurePart::Shape::cylinder;
                build_cylinder(builder, size.x, size.y, size.z, segments);
            } else if (shape == "capsule") {
                part.shape = FigurePart::Shape::capsule;
                build_capsule(builder, part, segments);
            } else if (shape == "sphere") {
                part.shape = FigurePart::Shape::sphere;
                build_sphere(builder, size, segments);
            } else {
                throw std::runtime_error("part \"" + name + "\": unknown shape \"" + shape + "\"");
            }
            model.parts_.push_back(std::move(part));
        }

        // Only the names are kept here; `load_file` reads the meshes themselves, so a model parsed
        // from text alone has its parts' triangles but no skin.
        model.mesh_file_ = root.value("mesh", std::string());
        if (root.contains("mesh_far")) {
            const json& far = root.at("mesh_far");
            model.far_mesh_file_ = far.at("file").get<std::string>();
            model.far_below_ = far.at("below_pixels_per_metre").get<float>();
            if (model.far_mesh_file_.empty() || !(model.far_below_ > 0))
                throw std::runtime_error("\"mesh_far\" needs a file and a threshold above 0");
        }
        // The face may be left out, but once it is present the eyes, their size and the eyeball
        // are required; only the texture is optional.
        if (root.contains("face")) {
            const json& f = root.at("face");
            model.face_.texture = f.value("texture", std::string());
            for (std::size_t i = 0; i < 2; ++i)
                model.face_.eyes[i] = {f.at("eyes").at(i).at(0).get<float>(), f.at("eyes").at(i).at(1).get<float>()};
            model.face_.eye_size = {f.at("eye_size").at(0).get<float>(), f.at("eye_size").at(1).get<float>()};
            const json& t = f.at("eyeball");
            model.face_.eyeball = {t.at(0).get<float>(), t.at(1).get<float>(), t.at(2).get<float>(),
                                   t.at(3).get<float>()};
        }

        // The JSON library keeps object keys sorted, so clips are stored in order of name, not in
        // the order of the text.
        for (const auto& [clip_name, c] : root.at("clips").items()) {
            FigureClip clip;
            clip.name = clip_name;
            clip.seconds = c.at("seconds").get<float>();
            clip.loop = c.value("loop", true);
            // `sample` wraps a looping clip's time by this length, which would be undefined for 0.
            if (!(clip.seconds > 0)) throw std::runtime_error("clip \"" + clip_name + "\": length must be positive");
            for (const json& t : c.at("tracks")) {
                FigureTrack track;
                std::string bone_name = t.at("bone").get<std::string>();
                track.bone = model.bone_index(bone_name);
                if (track.bone < 0)
                    throw std::runtime_error("clip \"" + clip_name + "\": no bone \"" + bone_name + "\"");
                track.times = t.at("times").get<std::vector<float>>();
                for (const json& r : t.at("rotations")) track.rotations.push_back(read_quat(r));
                if (t.contains("offsets"))
                    for (const json& o : t.at("offsets")) track.offsets.push_back(read_vec3(o));
                // `sample` depends on each of these rules: it subtracts 1 from the number of
                // times, uses one index for times, rotations and offsets, and searches the times
                // by halving. Equal neighbouring times pass and make a jump. Having no offsets is
                // valid and leaves the bone at its rest position.
                bool sizes_ok = !track.times.empty() && track.rotations.size() == track.times.size() &&
                                (track.offsets.empty() || track.offsets.size() == track.times.size());
                if (!sizes_ok || !std::is_sorted(track.times.begin(), track.times.end()))
                    throw std::runtime_error("clip \"" + clip_name + "\", bone \"" + bone_name +
                                             "\": times and keys do not match");
                clip.tracks.push_back(std::move(track));
            }
            model.clips_.push_back(std::move(clip));
        }
    } catch (const std::exception& e) {
        // JSON syntax errors, missing keys, wrong types and the throws above all end here, and the
        // partly filled model is discarded.
        error = e.what();
        return std::nullopt;
    }
    // Needs the complete bone list. The world matrix is the identity, so that `skin_matrices`
    // applies the figure's real placement just once.
    for (const glm::mat4& m : model.bone_matrices(model.rest_pose(), glm::mat4(1.0f)))
        model.inverse_rest_.push_back(glm::inverse(m));
    return model;
}

std::optional<FigureSkin> FigureSkin::parse(const std::string& bytes, std::size_t bone_count, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "OFM1") != 0) {
        error = "not a figure mesh";
        return std::nullopt;
    }
    // The counts are widened to 64 bits so that multiplying them by the vertex size cannot wrap.
    // Because the total must match exactly, the reads below stay inside the data and the lists are
    // not sized beyond what the file holds. Three vertices and three indices need 12 + 144 + 12 =
    // 168 bytes.
    std::uint64_t vertex_count = read_u32(bytes, 4), index_count = read_u32(bytes, 8);
    if (bytes.size() != 12 + vertex_count * skin_vertex_bytes + index_count * 4 || index_count % 3 != 0) {
        error = "the mesh's size does not match its counts";
        return std::nullopt;
    }
    FigureSkin skin;
    skin.vertices.resize(vertex_count);
    std::size_t at = 12;
    for (SkinVertex& v : skin.vertices) {
        float f[8];
        for (float& x : f) {
            x = read_f32(bytes, at);
            at += 4;
        }
        v.position = {f[0], f[1], f[2]};
        v.normal = {f[3], f[4], f[5]};
        v.uv = {f[6], f[7]};
        for (auto* four : {&v.color, &v.material, &v.bones, &v.weights}) {
            for (std::uint8_t& b : *four) b = static_cast<std::uint8_t>(bytes[at++]);
        }
        // The four weights are parts of 255, for example 200, 55, 0 and 0. A bone index is checked
        // even when its weight is 0, so unused slots still need a valid index such as 0.
        int total = 0;
        for (int i = 0; i < 4; ++i) {
            total += v.weights[i];
            if (v.bones[i] >= bone_count) {
                error = "a vertex names a bone the figure lacks";
                return std::nullopt;
            }
        }
        if (total != 255) {
            error = "a vertex's weights do not add up";
            return std::nullopt;
        }
        if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2])) {
            error = "a vertex is not a number";
            return std::nullopt;
        }
    }
    skin.indices.resize(index_count);
    for (std::uint32_t& i : skin.indices) {
        i = read_u32(bytes, at);
        at += 4;
        if (i >= vertex_count) {
            error = "an index past the vertices";
            return std::nullopt;
        }
    }
    return skin;
}

// Writes the layout that `parse` reads, field by field instead of copying the structs, so padding
// and the machine's byte order do not reach the file.
std::string FigureSkin::serialize() const {
    std::string out = "OFM1";
    write_u32(out, static_cast<std::uint32_t>(vertices.size()));
    write_u32(out, static_cast<std::uint32_t>(indices.size()));
    for (const SkinVertex& v : vertices) {
        for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y})
            write_f32(out, f);
        for (const auto* four : {&v.color, &v.material, &v.bones, &v.weights})
            for (std::uint8_t b : *four) out.push_back(static_cast<char>(b));
    }
    for (std::uint32_t i : indices) write_u32(out, i);
    return out;
}

// Call it once the bones are known, since their count decides which vertex indices are valid. On
// failure the skin held so far stays in place.
bool FigureModel::set_skin_bytes(const std::string& bytes, std::string& error, bool far) {
    auto skin = FigureSkin::parse(bytes, bones_.size(), error);
    if (!skin) return false;
    (far ? far_skin_ : skin_) = std::move(*skin);
    return true;
}

// The answer depends on the previous one so that a figure near the threshold does not flicker
// between meshes. With a threshold of 100 it changes to the far mesh below 95 and back at 105.
// Without a loaded far mesh, or with a scale that is not positive, the near one is used.
bool FigureModel::far_at(float pixels_per_metre, bool far_before) const {
    if (far_skin_.indices.empty() || !(pixels_per_metre > 0)) return false;
    return pixels_per_metre < far_below_ * (far_before ? 1.05f : 0.95f);
}

std::optional<FigureModel> FigureModel::load_file(const std::string& path, std::string& error) {
    std::optional<std::string> text = rt::read_whole_file(path);
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto model = parse(*text, error);
    if (!model) {
        error = path + ": " + error;
        return model;
    }
    for (const bool far : {false, true}) {
        const std::string& file = far ? model->far_mesh_file_ : model->mesh_file_;
        if (file.empty()) continue;
        // Mesh names are relative to the JSON file's folder. For a path without a slash the search
        // returns the largest index, adding 1 wraps it to 0, and the folder part is empty.
        std::string mesh_path = path.substr(0, path.find_last_of('/') + 1) + file;
        std::optional<std::string> bytes = rt::read_whole_file(mesh_path);
        // The order matters: a file that could not be read stops the test before its bytes are
        // used.
        if (!bytes || !model->set_skin_bytes(*bytes, error, far)) {
            error = mesh_path + ": " + (bytes ? error : "cannot be read");
            return std::nullopt;
        }
    }
    return model;
}

int FigureModel::bone_index(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the model's own list, so it must not be kept longer than the model; it is
// null for an unknown name.
const FigureClip* FigureModel::clip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

FigurePose FigureModel::rest_pose() const {
    FigurePose pose;
    pose.rotations.assign(bones_.size(), glm::quat(1, 0, 0, 0));
    for (const auto& b : bones_) pose.positions.push_back(b.position);
    return pose;
}

// Starts from the rest pose, so bones without a track in this clip stay at rest.
FigurePose FigureModel::sample(const FigureClip& clip, double seconds) const {
    FigurePose pose = rest_pose();
    double t = seconds;
    if (clip.loop) {
        // The time is wrapped in double before it is narrowed to float, which keeps key times
        // precise after a long run. The remainder has the sign of `seconds`, so -0.5 in a clip of
        // 2 seconds becomes 1.5.
        t = std::fmod(seconds, static_cast<double>(clip.seconds));
        if (t < 0) t += clip.seconds;
    } else {
        t = std::clamp(seconds, 0.0, static_cast<double>(clip.seconds));
    }
    auto time = static_cast<float>(t);
    for (const FigureTrack& track : clip.tracks) {
        const auto& times = track.times;
        // `hi` is the first key after the time. With keys at 0, 1 and 2, time 1.25 gives hi = 2
        // and mixes keys 1 and 2 with weight 0.25. Before the first key or after the last, a and b
        // are the same key, which is held. Nothing mixes the last key into the first, so a loop is
        // smooth only if the clip's own keys meet.
        std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
        std::size_t a = hi == 0 ? 0 : hi - 1;
        std::size_t b = std::min(hi, times.size() - 1);
        float w = 0;
        if (b != a && times[b] > times[a]) w = std::clamp((time - times[a]) / (times[b] - times[a]), 0.0f, 1.0f);
        pose.rotations[track.bone] = glm::slerp(track.rotations[a], track.rotations[b], w);
        // Offsets are added to the rest position, not to the previous frame, so they do not build
        // up.
        if (!track.offsets.empty())
            pose.positions[track.bone] = bones_[track.bone].position + glm::mix(track.offsets[a], track.offsets[b], w);
    }
    return pose;
}

// Weight 0 gives `from` and 1 gives `to`. Bones that `from` lacks keep their value in `to`. Both
// poses need as many positions as rotations, as those from `rest_pose` and `sample` have.
FigurePose FigureModel::blend(const FigurePose& from, const FigurePose& to, float weight) {
    float w = std::clamp(weight, 0.0f, 1.0f);
    FigurePose out = to;
    for (std::size_t i = 0; i < out.rotations.size() && i < from.rotations.size(); ++i) {
        out.rotations[i] = glm::slerp(from.rotations[i], to.rotations[i], w);
        out.positions[i] = glm::mix(from.positions[i], to.positions[i], w);
    }
    return out;
}

// The pose needs an entry for each bone. Each bone is turned about its own joint and then moved to
// its place in the parent's space. Parents have lower indices, so their matrices are ready when a
// child needs them.
std::vector<glm::mat4> FigureModel::bone_matrices(const FigurePose& pose, const glm::mat4& model_world) const {
    std::vector<glm::mat4> world(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const glm::mat4& parent = bones_[i].parent < 0 ? model_world : world[bones_[i].parent];
        world[i] = parent * glm::translate(glm::mat4(1.0f), pose.positions[i]) * glm::mat4_cast(pose.rotations[i]);
    }
    return world;
}

std::vector<glm::mat4> FigureModel::skin_matrices(const FigurePose& pose, const glm::mat4& model_world) const {
    std::vector<glm::mat4> m = bone_matrices(pose, model_world);
    // The inverse rest matrix takes a rest-pose vertex into its bone's space, and the posed matrix
    // brings it back out. In the rest pose the two cancel and leave `model_world`; a root bone
    // raised by 0.1 moves its vertices up by 0.1 in the figure's space.
    for (std::size_t i = 0; i < m.size() && i < inverse_rest_.size(); ++i) m[i] = m[i] * inverse_rest_[i];
    return m;
}

}  // namespace fe
