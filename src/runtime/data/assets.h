#pragma once
// Assets that scene fields refer to. Paths are relative to the assets folder and are checked by
// the loader (a missing file is a load issue, never a later crash).

#include <cstdint>
#include <iosfwd>
#include <optional>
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

/// A sound file (WAV or Ogg Vorbis); the front-end decodes it. Its length comes from its header.
struct AudioClip {
    std::string path;
    double duration_seconds = 0;
};

/// What a sound file's header says, once every figure in it has been checked.
struct SoundFormat {
    enum class Kind { wav, ogg_vorbis };
    Kind kind = Kind::wav;
    int channels = 0;               // 1 or 2
    int sample_rate = 0;            // frames a second, 8000 to 192000
    int bits = 0;                   // WAV: 8 or 16 bits a sample (Ogg Vorbis: 0)
    std::uint64_t data_offset = 0;  // WAV: where the samples start in the file
    std::uint64_t data_bytes = 0;   // WAV: how many bytes of samples there are
    double duration_seconds = 0;
};

/// Reads and checks the header of the sound file in `in`: a PCM WAV (RIFF "WAVE" with a "fmt "
/// chunk before its "data" chunk) or an Ogg Vorbis stream. Every figure is checked before anyone
/// uses it: 1 or 2 channels, a sample rate of 8000 to 192000 Hz, 8 or 16 bits, a block alignment
/// and byte rate that agree with those, and a data size that the file really holds (measured by
/// seeking to the end: the samples themselves are never read). Anything else gives nullopt and a
/// short reason in `error` ("0 channels", "the data chunk runs past the end of the file").
std::optional<SoundFormat> read_sound_format(std::istream& in, std::string& error);

/// The length in seconds of the sound file read from `in` (see `read_sound_format`); 0 for
/// anything that is not a sound file we can play.
double sound_duration(std::istream& in);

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
