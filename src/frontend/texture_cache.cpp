/*
 * Keeps textures by path in `textures_`, with unfinished loads in `loading_` until `finish` moves
 * each across. A load reaches the GL by one of three roads: streamed on the calling thread by
 * `get`, streamed or uploaded by the upload thread, or decoded to memory and uploaded in slices by
 * `upload_some`. Both maps belong to the thread that calls the public methods; the upload thread
 * touches only the `Uploader`, under its mutex, and its results come back through
 * `collect_uploads`. A failed load travels the same way as a good one, carrying no levels and a
 * reason.
 */
#include "frontend/texture_cache.h"
#include "runtime/data/assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <future>
#include <iterator>
#include <vector>

#include "frontend/image_file.h"
#include "frontend/rich_text.h"
#include "runtime/core/log.h"

namespace fe {

TextureCache::TextureCache(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

// Needs the drawing context current, since stopping may delete GL textures that were finished but
// not collected.
TextureCache::~TextureCache() { stop_uploads(); }

// Blocks until the new thread has tried `bind`, because only that thread can tell whether the
// context works there. A second call keeps the running thread and never calls its own `bind`.
bool TextureCache::use_upload_context(std::function<bool()> bind, std::function<void()> unbind) {
    if (uploader_) return true;
    auto uploader = std::make_unique<Uploader>();
    uploader->assets_dir = assets_dir_;
    std::promise<bool> bound;
    std::future<bool> is_bound = bound.get_future();
    // The thread holds a reference to the `Uploader` itself, which stays at its heap address when
    // the `unique_ptr` moves into `uploader_` below.
    uploader->thread = std::thread(
        [&u = *uploader, bind = std::move(bind), unbind = std::move(unbind), bound = std::move(bound)]() mutable {
            if (!bind()) {
                bound.set_value(false);
                return;
            }
            bound.set_value(true);
            run_uploads(u);
            unbind();
        });
    if (!is_bound.get()) {
        uploader->thread.join();
        return false;
    }
    // Set only once `bind` has succeeded, so a non-null `uploader_` means to the other methods
    // that a thread is there to take work.
    uploader_ = std::move(uploader);
    return true;
}

// Body of the upload thread. The lock is held only to take an item and to hand over its result;
// reading and GL work run without it, so the main thread can queue and collect meanwhile.
void TextureCache::run_uploads(Uploader& u) {
    std::unique_lock lock(u.mutex);
    while (true) {
        u.wake.wait(lock, [&] { return u.stop || !u.queue.empty(); });
        if (u.stop) return;  // what is still queued is dropped with the cache
        Queued item = std::move(u.queue.front());
        u.queue.pop_front();
        const std::string assets_dir = u.assets_dir;
        lock.unlock();
        Uploaded up;
        // An item with a value was decoded by a background job before it was queued; one without
        // is read from its file here.
        if (item.decoded) {
            Loading loading;
            loading.decoded = std::move(*item.decoded);
            // The largest `size_t` as budget means no limit: all levels go up in one call.
            upload(loading, static_cast<std::size_t>(-1));
            up = {loading.texture.id(), loading.texture.width(), loading.texture.height(), loading.decoded.has_alpha,
                  loading.decoded.error};
            // The name now belongs to `up`; without this the local texture would delete it at the
            // end of the block.
            loading.texture.release();
        } else {
            up = stream(assets_dir, item.path);
        }
        // The drawing context may sample the texture only once every command that filled it is
        // done, and contexts do not order their commands among themselves.
        glFinish();
        lock.lock();
        u.finished.emplace(std::move(item.path), std::move(up));
        u.done.notify_all();
    }
}

void TextureCache::stop_uploads() {
    // Makes a second call harmless, as when the destructor follows an explicit stop.
    if (!uploader_) return;
    {
        std::lock_guard lock(uploader_->mutex);
        // Set under the mutex, so the thread cannot check its condition, miss the change and then
        // sleep through the notification.
        uploader_->stop = true;
    }
    uploader_->wake.notify_all();
    // After the join nobody else uses `finished`, so it is read below without the lock.
    uploader_->thread.join();
    for (auto& [path, up] : uploader_->finished)
        if (up.id) glDeleteTextures(1, &up.id);
    // From here `prefetch` falls back to background decoding, as it does when no upload context
    // was given.
    uploader_.reset();
    // What was handed over and not finished is forgotten: a later `get` loads it afresh.
    std::erase_if(loading_, [](const auto& entry) { return entry.second.with_uploader; });
}

// A path passed as `wait_for` must have been queued and not yet collected, or the wait has no end.
// Everything else finished by then is adopted too.
void TextureCache::collect_uploads(const std::string* wait_for) {
    if (!uploader_) return;
    std::map<std::string, Uploaded> finished;
    {
        std::unique_lock lock(uploader_->mutex);
        if (wait_for) uploader_->done.wait(lock, [&] { return uploader_->finished.count(*wait_for) != 0; });
        // Swapping the map out lets go of the lock before the textures are adopted and failures
        // logged.
        finished.swap(uploader_->finished);
    }
    for (auto& [path, up] : finished) {
        auto it = loading_.find(path);
        // No load is waiting for this texture, so its name is deleted here rather than lost.
        if (it == loading_.end()) {
            if (up.id) glDeleteTextures(1, &up.id);
            continue;
        }
        Loading& loading = it->second;
        take(loading, std::move(up));
        finish(path, loading);
    }
}

const gl::Texture& TextureCache::white() {
    if (!white_.is_valid()) {
        std::array<std::uint8_t, 4> pixel{255, 255, 255, 255};
        white_ = gl::Texture::rgba(1, 1, pixel.data(), false, gl::Texture::Wrap::repeat);
    }
    return white_;
}

const gl::Texture& TextureCache::placeholder() {
    if (!placeholder_.is_valid()) {
        // A magenta and grey check: plainly not art, so a missing file is noticed.
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Squares of two texels: x = 2, y = 0 gives 1 + 0, odd; x = 3, y = 2 gives 1 + 1,
                // even. Four squares a side is an even number, so the pattern repeats without a
                // seam.
                bool odd = ((x / 2) + (y / 2)) % 2 != 0;
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(odd ? 200 : 90), 60,
                                             static_cast<std::uint8_t>(odd ? 200 : 90), 255});
            }
        placeholder_ = gl::Texture::rgba(8, 8, pixels.data(), false, gl::Texture::Wrap::repeat);
    }
    return placeholder_;
}

// Uses neither the cache's members nor the GL, which lets it run on a background job's thread.
TextureCache::Decoded TextureCache::decode(const std::string& assets_dir, const std::string& path) {
    Decoded decoded;
    // Only plain relative paths inside the assets folder are read.
    if (!rt::is_asset_path(path)) {
        decoded.error = "not a path under the assets folder";
        return decoded;
    }
    RgbaImage image = read_image(assets_dir + "/" + path, decoded.error);
    // `levels` stays empty, which is how `upload` and `finish` recognise a failure.
    if (image.empty()) return decoded;
    flip_rows(image);  // so that v = 0 is the bottom row
    // Read before the image is moved into the mip chain on the next line.
    decoded.has_alpha = image.has_alpha;
    decoded.levels = mip_chain(std::move(image));
    return decoded;
}

// Puts a texture that is already complete into the state `finish` expects, so streamed and sliced
// loads end in the same code.
void TextureCache::take(Loading& loading, Uploaded up) {
    loading.texture = gl::Texture::adopt(up.id, up.width, up.height);
    // Only "it worked" is left of the levels; a failure keeps its reason.
    loading.decoded.levels.resize(loading.texture.is_valid() ? 1 : 0);
    loading.decoded.has_alpha = up.has_alpha;
    loading.decoded.error = std::move(up.error);
}

// Runs on the upload thread or, from `get`, on the drawing one. On success the caller owns the
// name in `id`; on failure `id` stays 0 and `error` says why.
TextureCache::Uploaded TextureCache::stream(const std::string& assets_dir, const std::string& path) {
    Uploaded up;
    if (!rt::is_asset_path(path)) {
        up.error = "not a path under the assets folder";
        return up;
    }
    const std::string file_path = assets_dir + "/" + path;
    ImageRows file;
    if (!file.open(file_path, up.error)) return up;
    const ImageRows::Header header = file.header();
    up.has_alpha = header.has_alpha;
    gl::Texture texture = gl::Texture::rgba_storage(
        header.width, header.height, gl::Texture::level_count(header.width, header.height), gl::Texture::Wrap::repeat);
    if (!texture.is_valid()) {
        up.error = "the GL made no texture for it";
        return up;
    }
    // Rows come top first and go to the GL bottom first (v = 0 is the bottom row): each level
    // gathers a band of them from the band's end backwards, so that a band is one upload.
    constexpr std::size_t band_bytes = 256 * 1024;
    struct Band {
        int width = 0, height = 0, rows = 0;
        int first = 0;  // the band's first row, counted from the level's top
        std::vector<std::uint8_t> texels;
    };
    std::vector<Band> bands;
    // One band buffer for each mip level, halving down to 1 by 1 with neither side below 1: 5 by 3
    // gives 2 by 1, then 1 by 1.
    for (int w = header.width, h = header.height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        Band band;
        band.width = w;
        band.height = h;
        const std::size_t stride = static_cast<std::size_t>(w) * 4;
        // A level 1024 texels wide has rows of 4096 bytes, so its band holds 64 rows. A row wider
        // than the band size still gets one, and a small level no more than its height.
        band.rows = static_cast<int>(std::clamp<std::size_t>(band_bytes / stride, 1, static_cast<std::size_t>(h)));
        band.texels.resize(stride * static_cast<std::size_t>(band.rows));
        bands.push_back(std::move(band));
        if (w == 1 && h == 1) break;
    }
    // Called for each finished row of any level, top row first within a level; `mips.push` below
    // drives it.
    MipRowStream mips(header.width, header.height, [&](int level, int row, const std::uint8_t* rgba) {
        Band& band = bands[static_cast<std::size_t>(level)];
        const std::size_t stride = static_cast<std::size_t>(band.width) * 4;
        const int in_band = row - band.first;
        // The band's first row goes to the end of the buffer and later ones before it, which turns
        // the order bottom first.
        std::copy_n(rgba, stride, band.texels.data() + stride * static_cast<std::size_t>(band.rows - 1 - in_band));
        // Waits until the band is full or the level has ended.
        if (in_band + 1 < band.rows && row + 1 < band.height) return;
        const int count = in_band + 1;
        // With 100 rows in bands of 64, rows 0 to 63 go up at y = 36. Rows 64 to 99 then fill only
        // 36 places, so they are sent from buffer row 28 on, at y = 0.
        texture.upload_rgba_rows(level, band.height - 1 - row, band.width, count,
                                 band.texels.data() + stride * static_cast<std::size_t>(band.rows - count));
        band.first = row + 1;
    });
    std::vector<std::uint8_t> row(static_cast<std::size_t>(header.width) * 4);
    for (int y = 0; y < header.height; ++y) {
        if (!file.read_row(row.data(), up.error)) {
            up.error = file_path + ": " + up.error;
            return up;  // the texture goes with its half-filled levels
        }
        mips.push(row.data());
    }
    up.id = texture.id();
    up.width = texture.width();
    up.height = texture.height();
    // Hands the name to the caller through `up`; otherwise the local texture would delete it on
    // return.
    texture.release();
    return up;
}

// Can be called again and again: `level` and `row` remember where the last slice ended. A failed
// load has nothing to send and counts as done.
bool TextureCache::upload(Loading& loading, std::size_t byte_budget) {
    auto& levels = loading.decoded.levels;
    if (levels.empty()) return true;
    if (!loading.texture.is_valid())
        loading.texture = gl::Texture::rgba_storage(levels[0].width, levels[0].height, static_cast<int>(levels.size()),
                                                    gl::Texture::Wrap::repeat);
    std::size_t spent = 0;
    while (loading.level < static_cast<int>(levels.size()) && spent < byte_budget) {
        RgbaImage& level = levels[static_cast<std::size_t>(loading.level)];
        const std::size_t stride = static_cast<std::size_t>(level.width) * 4;
        const auto left = static_cast<std::size_t>(level.height - loading.row);
        // At least one row goes up each round, so a small budget still makes progress. With
        // 4096-byte rows and a budget of 10000, two rows go first, then one more for the remaining
        // 1808 bytes: 12288 in all, over by less than a row.
        const int rows = static_cast<int>(std::clamp<std::size_t>((byte_budget - spent) / stride, 1, left));
        loading.texture.upload_rgba_rows(loading.level, loading.row, level.width, rows,
                                         level.pixels.data() + stride * static_cast<std::size_t>(loading.row));
        spent += stride * static_cast<std::size_t>(rows);
        loading.row += rows;
        if (loading.row == level.height) {
            level = RgbaImage();  // the driver has it now
            ++loading.level;
            loading.row = 0;
        }
    }
    return loading.level == static_cast<int>(levels.size());
}

// Ends a load either way. `loading` is destroyed here, so callers must not use it afterwards, and
// `path` must not refer to the key inside `loading_`.
const gl::Texture& TextureCache::finish(const std::string& path, Loading& loading) {
    gl::Texture texture;
    if (loading.decoded.levels.empty()) {
        rt::log_warning("texture \"" + rt::escape_for_log(path) + "\" is missing: " + loading.decoded.error);
    } else {
        texture = std::move(loading.texture);
        texture.set_translucent(loading.decoded.has_alpha);
    }
    // A failure is stored as an invalid texture, so later calls give the placeholder without
    // reading the file or logging again.
    auto [it, inserted] = textures_.insert_or_assign(path, std::move(texture));
    loading_.erase(path);
    return it->second.is_valid() ? it->second : placeholder();
}

// Always returns something drawable, waiting if it must. The reference stays good for the cache's
// life, since map nodes do not move and nothing is removed from `textures_`.
const gl::Texture& TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second.is_valid() ? it->second : placeholder();
    auto it = loading_.find(path);
    if (it == loading_.end()) {
        // Needed now and never asked for before: straight from the file into the GL.
        Loading loading;
        take(loading, stream(assets_dir_, path));
        it = loading_.emplace(path, std::move(loading)).first;
        return finish(path, it->second);
    }
    if (it->second.with_uploader) {
        collect_uploads(&path);  // needed now: wait for the upload thread
        // The collected texture is in `textures_` now, so this second call ends at the first
        // lookup.
        return get(path);
    } else if (it->second.job.is_pending()) {
        it->second.decoded = it->second.job.take();  // needed now: wait for the decoder
    }
    // Sends whatever is left, continuing after any slices `upload_some` has already sent.
    upload(it->second, static_cast<std::size_t>(-1));
    return finish(path, it->second);
}

void TextureCache::prefetch(const std::string& path) {
    // Failed textures are in `textures_` as well, so they are not tried again.
    if (textures_.count(path) || loading_.count(path)) return;
    Loading loading;
    if (uploader_) {
        // The upload thread reads the file and streams it into the GL itself.
        loading.with_uploader = true;
        {
            std::lock_guard lock(uploader_->mutex);
            uploader_->queue.push_back({path, std::nullopt});
        }
        uploader_->wake.notify_all();
    } else {
        // The job gets its own copies of both strings and so never reads the cache from its
        // thread.
        loading.job = BackgroundJob<Decoded>([assets_dir = assets_dir_, path] { return decode(assets_dir, path); });
    }
    loading_.emplace(path, std::move(loading));
}

bool TextureCache::decode_if_small(const std::string& path, std::size_t max_bytes) {
    if (textures_.count(path) || loading_.count(path) || !rt::is_asset_path(path)) return false;
    ImageRows file;
    std::string error;
    // Nothing is recorded, so the later `get` opens the file itself and logs the failure.
    if (!file.open(assets_dir_ + "/" + path, error)) return false;  // its `get` reports it
    const ImageRows::Header& header = file.header();
    // Counts the full-size level alone, not its mips, and the limit is inclusive: with 65536, an
    // image of 128 by 128 is taken and one of 129 by 128 is not.
    if (static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4 > max_bytes) return false;
    // Read from the file already open, rows bottom first (v = 0 is the bottom row).
    RgbaImage image;
    image.width = header.width;
    image.height = header.height;
    image.has_alpha = header.has_alpha;
    image.pixels = PixelBuffer(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4, 0);
    const std::size_t stride = static_cast<std::size_t>(header.width) * 4;
    Loading loading;
    // The file gives its top row first, so filling from the buffer's last row backwards leaves the
    // bottom row at the start.
    for (int y = header.height - 1; y >= 0; --y)
        if (!file.read_row(image.pixels.data() + stride * static_cast<std::size_t>(y), loading.decoded.error)) {
            loading.decoded.error = assets_dir_ + "/" + path + ": " + loading.decoded.error;
            loading_.emplace(path, std::move(loading));  // its `get` gives the placeholder and says why
            return true;
        }
    loading.decoded.has_alpha = image.has_alpha;
    loading.decoded.levels = mip_chain(std::move(image));
    // With neither a job nor the uploader flag set, the load counts as decoded and its next step
    // is `upload` on the calling thread.
    loading_.emplace(path, std::move(loading));
    return true;
}

// Meant to be called once a frame until it returns false. Loads still decoding or with the upload
// thread are passed over, so they do not hold up one that is ready.
bool TextureCache::upload_some(std::size_t byte_budget) {
    collect_uploads(nullptr);
    for (auto it = loading_.begin(); it != loading_.end();) {
        Loading& loading = it->second;
        auto next = std::next(it);
        if (loading.job.is_pending()) {
            if (!loading.job.is_ready()) {
                it = next;
                continue;
            }
            loading.decoded = loading.job.take();
            // Reached when the job began before the upload context was given. A failed decode is
            // not handed over; it goes on to `finish` below, which logs it.
            if (uploader_ && !loading.decoded.levels.empty()) {
                std::lock_guard lock(uploader_->mutex);
                uploader_->queue.push_back({it->first, std::move(loading.decoded)});
                // Leaves a clean empty value after the move, for `take` to fill when the upload
                // comes back.
                loading.decoded = Decoded{};
                loading.with_uploader = true;
                uploader_->wake.notify_all();
            }
        }
        if (loading.with_uploader) {
            it = next;
            continue;
        }
        // On the main thread, one texture a call: the budget is for the whole frame.
        if (upload(loading, byte_budget)) finish(std::string(it->first), loading);
        break;
    }
    return !loading_.empty();
}

// The key alone decides: if it is known, the size, pixels and wrap passed here are ignored. `rows`
// may be null, which skips the alpha scan.
const gl::Texture& TextureCache::painted(const std::string& key, int width, int height, const std::uint8_t* rows,
                                         gl::Texture::Wrap wrap) {
    if (auto it = painted_.find(key); it != painted_.end()) return it->second;
    gl::Texture texture = gl::Texture::rgba(width, height, rows, true, wrap);
    // Painted textures with see-through texels say so in their alpha; scan it once.
    for (std::size_t i = 3; rows && i < static_cast<std::size_t>(width) * height * 4; i += 4)
        if (rows[i] != 255) {
            texture.set_translucent(true);
            break;
        }
    auto [it, inserted] = painted_.emplace(key, std::move(texture));
    return it->second;
}

// The pointer refers to a texture the cache owns, so a material must not outlive it.
TextureCache::Material TextureCache::material(const std::string& name) {
    if (name.rfind("color:", 0) == 0) {
        // Skips the six characters of "color:" and keeps the "#": "color:#ff0000" is parsed as
        // "#ff0000". A colour that does not parse shows as magenta.
        auto color = parse_color(std::string_view(name).substr(6));
        return {&white(), color.value_or(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f))};
    }
    // Without this an empty name would go to `get` as a path.
    if (name.empty()) return {&white(), glm::vec4(1.0f)};
    return {&get(name), glm::vec4(1.0f)};
}

}  // namespace fe
