/*
 * Reads, writes and shrinks images held as four bytes per pixel. `PixelBuffer` owns memory from
 * `malloc`, which lets `read_image()` keep the decoder's buffer without a copy. `half_row()` does
 * the averaging for both ways of making mip levels: `half_size()` works on whole images, and
 * `MipRowStream` on rows as they arrive, holding at most one row per level. `ImageRows` delivers
 * rows in order, from a row decoder where one opens and otherwise from a fully decoded image.
 */
#include "frontend/image_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <stb_image.h>
#include <stb_image_write.h>

namespace fe {

// An empty buffer still asks for one byte, since `malloc(0)` may return null and would then look
// like a failed allocation.
PixelBuffer::PixelBuffer(std::size_t size, std::uint8_t fill)
    : data_(static_cast<std::uint8_t*>(std::malloc(size ? size : 1))), size_(size) {
    if (!data_) throw std::bad_alloc();
    std::fill_n(data_, size, fill);
}

// Takes over `adopted`, which must come from `malloc` because the destructor passes it to `free`.
PixelBuffer::PixelBuffer(std::uint8_t* adopted, std::size_t size) : data_(adopted), size_(size) {}

PixelBuffer::~PixelBuffer() { std::free(data_); }

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_, 0) {
    std::copy_n(other.data_, size_, data_);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    // The copy is made before this buffer is touched, so a failed allocation leaves the old
    // contents in place. The temporary then goes through the move assignment.
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

// The source is left null with size 0, which its destructor accepts because `free` ignores null.
PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool PixelBuffer::operator==(const PixelBuffer& other) const {
    // Sizes are compared first, so the byte comparison cannot run past the end of the other
    // buffer.
    return size_ == other.size_ && std::equal(data_, data_ + size_, other.data_);
}

void flip_rows(RgbaImage& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // Stops at the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays where it
    // is.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + stride * static_cast<std::size_t>(y);
        std::uint8_t* b = image.pixels.data() + stride * static_cast<std::size_t>(image.height - 1 - y);
        std::swap_ranges(a, a + stride, b);
    }
}

// Averages 2 x 2 blocks into one output row; `out` needs max(1, width / 2) * 4 bytes. A width of 5
// uses columns 0 to 3 and leaves out the last.
void half_row(const std::uint8_t* row0, const std::uint8_t* row1, int width, std::uint8_t* out) {
    const int next_width = std::max(1, width / 2);
    for (int x = 0; x < next_width; ++x) {
        // The clamp matters at width 1, where both columns become column 0 and no byte past the
        // row is read.
        std::size_t a = static_cast<std::size_t>(std::min(2 * x, width - 1)) * 4;
        std::size_t b = static_cast<std::size_t>(std::min(2 * x + 1, width - 1)) * 4;
        // The sum is an `int`, so it cannot overflow a byte, and the 2 rounds to nearest: 10, 11,
        // 11 and 11 add up to 43, giving 45 / 4 = 11 where plain division would give 10.
        for (int c = 0; c < 4; ++c)
            out[x * 4 + c] = static_cast<std::uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
    }
}

// Needs sides of at least 1. A 5 x 3 image becomes 2 x 1, made from rows 0 and 1. Only pixels come
// in, so `has_alpha` is not carried over to the result.
RgbaImage half_size(const std::uint8_t* rgba, int width, int height) {
    RgbaImage next;
    next.width = std::max(1, width / 2);
    next.height = std::max(1, height / 2);
    next.pixels = PixelBuffer(static_cast<std::size_t>(next.width) * next.height * 4, 0);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < next.height; ++y) {
        const std::uint8_t* row0 = rgba + stride * static_cast<std::size_t>(std::min(2 * y, height - 1));
        const std::uint8_t* row1 = rgba + stride * static_cast<std::size_t>(std::min(2 * y + 1, height - 1));
        half_row(row0, row1, width, next.pixels.data() + static_cast<std::size_t>(y) * next.width * 4);
    }
    return next;
}

std::vector<RgbaImage> mip_chain(RgbaImage level0) {
    std::vector<RgbaImage> levels;
    levels.push_back(std::move(level0));
    while (levels.back().width > 1 || levels.back().height > 1) {
        // This refers into `levels` and is dead once `push_back` reallocates, so the next level is
        // complete before it is added.
        const RgbaImage& above = levels.back();
        RgbaImage next = half_size(above.pixels.data(), above.width, above.height);
        levels.push_back(std::move(next));
    }
    return levels;
}

MipRowStream::MipRowStream(int width, int height, Emit emit) : emit_(std::move(emit)) {
    // Leaves the stream without levels, so `push()` must not be called on it.
    if (width <= 0 || height <= 0) return;
    for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        Level level;
        level.width = w;
        level.height = h;
        levels_.push_back(std::move(level));
        if (w == 1 && h == 1) break;
    }
    // The last level is skipped, as nothing is made from it. `held` is a row of the level itself
    // and `next` a row of the level below.
    for (std::size_t k = 0; k + 1 < levels_.size(); ++k) {
        levels_[k].held.resize(static_cast<std::size_t>(levels_[k].width) * 4);
        levels_[k].next.resize(static_cast<std::size_t>(levels_[k + 1].width) * 4);
    }
}

// Passes a row on and, when it completes a pair, pushes their average one level down. With 4 rows
// at level 0, row 1 yields row 0 of level 1; row 3 yields row 1 of level 1, which in turn
// completes row 0 of level 2.
void MipRowStream::push(int index, const std::uint8_t* rgba) {
    Level& level = levels_[static_cast<std::size_t>(index)];
    // Rows beyond the level's height are ignored.
    if (level.rows_in >= level.height) return;
    const int row = level.rows_in++;
    // For lower levels the pointer is to a `next` buffer that the following pair overwrites, so
    // the receiver must use or copy the row during the call.
    emit_(index, row, rgba);
    if (static_cast<std::size_t>(index) + 1 == levels_.size()) return;
    // `half_size` pairs rows from the bottom: rows 2y and 2y + 1 make row y below, a lone row
    // (a height of 1) pairs with itself, and the top row of an odd height is left out. From the
    // top, an odd height's first row is the one left out and the pairs follow.
    if (level.height == 1) {
        half_row(rgba, rgba, level.width, level.next.data());
        push(index + 1, level.next.data());
        return;
    }
    // With a height of 5, row 0 becomes -1 and is dropped, then rows 1 and 2 count as 0 and 1 and
    // form the first pair.
    const int paired = level.height % 2 != 0 ? row - 1 : row;
    if (paired < 0) return;
    if (paired % 2 == 0) {
        // Copied because the caller may reuse its buffer before the second row of the pair
        // arrives.
        std::copy_n(rgba, level.held.size(), level.held.data());
        return;
    }
    half_row(level.held.data(), rgba, level.width, level.next.data());
    push(index + 1, level.next.data());
}

bool ImageRows::open(const std::string& path, std::string& error) {
    // Clears what an earlier `open()` left, so one object can read several files in turn.
    header_ = {};
    whole_ = {};
    next_row_ = 0;
    decoder_ = open_row_decoder(path, header_);
    if (decoder_) return true;
    // Without a row decoder the whole image is decoded up front and `read_row()` copies from it.
    // `error` is filled in here only when this read fails too.
    whole_ = read_image(path, error);
    if (whole_.empty()) return false;
    header_ = {whole_.width, whole_.height, whole_.has_alpha};
    return true;
}

// `rgba` must have room for width * 4 bytes. The row count advances only after a row is delivered.
bool ImageRows::read_row(std::uint8_t* rgba, std::string& error) {
    if (next_row_ >= header_.height) {
        error = "no rows left";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(header_.width) * 4;
    if (decoder_) {
        if (!decoder_->read_row(rgba, error)) return false;
    } else {
        std::copy_n(whole_.pixels.data() + stride * static_cast<std::size_t>(next_row_), stride, rgba);
    }
    ++next_row_;
    return true;
}

RgbaImage read_image(const std::string& path, std::string& error) {
    RgbaImage image;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, while `channels` reports the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = path + ": " + (reason ? reason : "cannot be decoded");
        // A failed load may have left sizes behind; zeroing them keeps them from describing pixels
        // that do not exist.
        image.width = image.height = 0;
        return image;
    }
    // Adopt the decoder's buffer rather than copy it: a face atlas is 20 MB.
    image.pixels = PixelBuffer(data, static_cast<std::size_t>(image.width) * image.height * 4);
    // Counts of 2 and 4 are grey and RGB with alpha. For the others the decoder fills in an opaque
    // alpha, so the pixels alone would not tell.
    image.has_alpha = channels == 2 || channels == 4;
    return image;
}

// Writes to a `.part` file beside the target and renames it at the end, so a failed write leaves
// whatever was at `path` untouched.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottom_up,
               std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "nothing to write";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* first_row = rgba;
    int row_step = static_cast<int>(stride);
    if (bottom_up) {
        // A negative stride walks the rows from the last one up, without copying the frame.
        first_row = rgba + stride * static_cast<std::size_t>(height - 1);
        row_step = -row_step;
    }
    std::string temporary = path + ".part";
    if (!stbi_write_png(temporary.c_str(), width, height, 4, first_row, row_step)) {
        error = "cannot write " + temporary;
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is read from `errno` before `std::remove`, which could overwrite it.
        error = "cannot rename " + temporary + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace fe
