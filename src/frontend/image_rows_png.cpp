// Row-by-row PNG decoding through libpng, for the desktop: a texture goes to the GL as its file
// is read, without the whole decoded image in memory beside the GL's copy. Interlaced files
// (their rows come in seven passes) and anything that is not a PNG are left to the whole-image
// decoder.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

#include "frontend/image_file.h"

namespace fe {
namespace {

class PngRows final : public ImageRows::Decoder {
public:
    ~PngRows() override {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
        if (file_) std::fclose(file_);
    }

    /// False when the file is not a PNG this reads row by row, or its header is damaged.
    bool open(const std::string& path, ImageRows::Header& header) {
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) return false;
        png_byte signature[8];
        if (std::fread(signature, 1, sizeof signature, file_) != sizeof signature ||
            png_sig_cmp(signature, 0, sizeof signature) != 0)
            return false;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRows::on_error, &PngRows::on_warning);
        if (!png_) return false;
        info_ = png_create_info_struct(png_);
        if (!info_) return false;
        return read_header(header);
    }

    bool read_row(std::uint8_t* rgba, std::string& error) override {
        if (!read_one_row(rgba)) {
            error = message_[0] ? message_ : "the image data is damaged";
            return false;
        }
        return true;
    }

private:
    // libpng reports errors by a long jump to the last setjmp; the functions that call it hold
    // nothing with a destructor, so nothing is skipped over.
    bool read_header(ImageRows::Header& header) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file_);
        png_set_sig_bytes(png_, 8);
        png_read_info(png_, info_);
        png_uint_32 width = 0, height = 0;
        int depth = 0, color = 0, interlace = 0;
        png_get_IHDR(png_, info_, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
        if (interlace != PNG_INTERLACE_NONE || width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15)
            return false;
        const bool key_colour = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
        if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png_);
        if (key_colour) png_set_tRNS_to_alpha(png_);
        if (depth == 16) png_set_strip_16(png_);
        if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png_);
        if ((color & PNG_COLOR_MASK_ALPHA) == 0 && !key_colour) png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != static_cast<png_size_t>(width) * 4) return false;
        header.width = static_cast<int>(width);
        header.height = static_cast<int>(height);
        // As the whole-image decoder counts it: an alpha channel, or transparency of any kind.
        header.has_alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || key_colour;
        return true;
    }

    bool read_one_row(std::uint8_t* rgba) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_row(png_, rgba, nullptr);
        return true;
    }

    static void on_error(png_structp png, png_const_charp text) {
        auto* self = static_cast<PngRows*>(png_get_error_ptr(png));
        std::snprintf(self->message_, sizeof self->message_, "%s", text ? text : "damaged");
        png_longjmp(png, 1);
    }
    static void on_warning(png_structp, png_const_charp) {}

    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    char message_[200] = {};
};

}  // namespace

std::unique_ptr<ImageRows::Decoder> open_row_decoder(const std::string& path, ImageRows::Header& header) {
    auto rows = std::make_unique<PngRows>();
    ImageRows::Header read;
    if (!rows->open(path, read)) return nullptr;
    header = read;
    return rows;
}

}  // namespace fe
