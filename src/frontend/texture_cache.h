#pragma once
// Textures by their path under the assets folder ("textures/faces.png"), decoded on first use
// and kept for the run, so that a scene whose interface never shows an image never pays for
// it. A texture is streamed into the GL as its file is read: its rows are decoded a few at a
// time, its mip levels built from them as they come, and each band of rows uploaded and let go
// at once, so a face atlas never sits in memory whole beside the GL's copy. A texture known to
// come later (the card faces while only backs show) can be prefetched: it is streamed so by a
// thread of the cache through a second GL context that shares names with the drawing one (the
// driver's allocation of a face atlas alone takes longer than a frame), or, without such a
// context, decoded whole on a thread of its own and uploaded a slice at a time by `upload_some`
// between frames. A `get` that comes first finishes it at once. Images are stored so that
// texture coordinate v = 0 is the image's bottom row, the convention of the scenes' meshes. A
// file that cannot be read gives a visible placeholder and one log line, never a failure.
// Needs a current GL context.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/background_job.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/image_file.h"

namespace fe {

class TextureCache {
public:
    explicit TextureCache(std::string assets_dir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;  // owns GL names and a thread
    TextureCache& operator=(const TextureCache&) = delete;

    /// Uploads prefetched textures from now on on a thread of the cache: `bind` makes a context
    /// that shares names with the drawing one current on the calling thread (false when it
    /// cannot), `unbind` releases it; both are called on that thread. False (and uploads stay on
    /// the main thread) when `bind` fails.
    bool use_upload_context(std::function<bool()> bind, std::function<void()> unbind);

    /// The texture at `path` under the assets folder, or the placeholder.
    const gl::Texture& get(const std::string& path);
    /// Starts decoding the texture at `path` in the background, unless it is loaded or loading.
    void prefetch(const std::string& path);
    /// Decodes the texture at `path` on the calling thread when it holds at most `max_bytes` of
    /// texels, so that the first `get` (or `upload_some`) only uploads it; a larger one is left
    /// to stream later. Needs no GL context: for the first frame's small textures, read while
    /// the window opens, when no other thread uses the cache. False when it was left alone.
    bool decode_if_small(const std::string& path, std::size_t max_bytes);
    /// Uploads prefetched texels whose decoding is done, about `byte_budget` bytes at most (a
    /// whole row at least). True while some prefetched texture is not uploaded yet.
    bool upload_some(std::size_t byte_budget);
    /// Stops the upload thread (call while the drawing context is current, before the upload
    /// context goes); textures it had not handed over are deleted.
    void stop_uploads();
    /// A texture from pixels the front-end painted itself, cached under `key`.
    const gl::Texture& painted(const std::string& key, int width, int height, const std::uint8_t* rows,
                               gl::Texture::Wrap wrap);
    bool has_painted(const std::string& key) const { return painted_.count(key) != 0; }
    const gl::Texture& white();
    const gl::Texture& placeholder();

    /// A material as scenes write it: "color:#rrggbb" is the white texture tinted, anything
    /// else a texture path with no tint.
    struct Material {
        const gl::Texture* texture;
        glm::vec4 tint;
    };
    Material material(const std::string& name);

private:
    /// A decoded image with its whole mip chain, rows bottom first; no levels on failure.
    struct Decoded {
        std::vector<RgbaImage> levels;
        bool has_alpha = false;
        std::string error;
    };
    struct Loading {
        BackgroundJob<Decoded> job;
        Decoded decoded;
        gl::Texture texture;
        int level = 0;  // what is uploaded next
        int row = 0;
        bool with_uploader = false;  // handed to the upload thread
    };
    // The upload thread and what it shares with the main thread.
    struct Uploaded {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        bool has_alpha = false;
        std::string error;  // why there is no texture
    };
    /// A texture for the upload thread: decoded already, or (no value) to stream from its file.
    struct Queued {
        std::string path;
        std::optional<Decoded> decoded;
    };
    struct Uploader {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable wake;  // work or stop for the thread
        std::condition_variable done;  // a texture is up
        std::deque<Queued> queue;
        std::map<std::string, Uploaded> finished;
        bool stop = false;
        std::string assets_dir;
    };
    static void run_uploads(Uploader& uploader);
    /// Adopts what the upload thread finished; with `wait_for`, waits until that one is done.
    void collect_uploads(const std::string* wait_for);
    static Decoded decode(const std::string& assets_dir, const std::string& path);
    /// Reads the file at `path` into a new texture with its mip chain, a band of rows at a time
    /// (GL context current); no texture, with the reason, when it cannot be read.
    static Uploaded stream(const std::string& assets_dir, const std::string& path);
    /// Makes `loading` hold the texture (or the failure) an upload gave.
    static void take(Loading& loading, Uploaded up);
    /// Uploads up to `byte_budget` bytes of `loading`; true once all of it is up.
    static bool upload(Loading& loading, std::size_t byte_budget);
    /// Moves a finished (or failed) load into the textures.
    const gl::Texture& finish(const std::string& path, Loading& loading);

    std::string assets_dir_;
    std::map<std::string, Loading, std::less<>> loading_;
    std::unique_ptr<Uploader> uploader_;
    std::map<std::string, gl::Texture, std::less<>> textures_;
    std::map<std::string, gl::Texture, std::less<>> painted_;
    gl::Texture white_;
    gl::Texture placeholder_;
};

}  // namespace fe
