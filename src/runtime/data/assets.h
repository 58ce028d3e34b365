#pragma once
// Assets that scene fields refer to. Paths are relative to the assets folder and are checked by
// the loader (a missing file is a load issue, never a later crash).

#include <iosfwd>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

/// True for a plain relative path that stays inside the assets folder ("textures/faces.png"):
/// not empty, not absolute, no backslash, no empty or ".." part. Every reader of assets checks it.
bool is_asset_path(const std::string& path);

/// A whole text file, read when the scene loads ("texts/cards_en.txt").
struct TextAsset {
    std::string path;
    std::string text;
};

/// A sound file; the front-end decodes it. The length is read from a WAV header when there is one.
struct AudioClip {
    std::string path;
    double duration_seconds = 0;
};

/// The length in seconds of the PCM WAV file read from `in`, from its header alone: the format
/// chunk's byte rate and the data chunk's size, found by seeking past every other chunk, so a
/// long clip is never read whole. 0 for anything that is not a WAV file we can read.
double wav_duration(std::istream& in);

/// A piece of a mesh drawn with one material (a texture path relative to the assets folder).
struct SubMesh {
    std::string material;
    int first_index = 0;
    int index_count = 0;
};

/// Triangle mesh data. Scenes define meshes by name; a mesh holder shares one and makes its own
/// copy when the game first asks for it.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<unsigned> indices;
    std::vector<SubMesh> submeshes;
};

}  // namespace rt
