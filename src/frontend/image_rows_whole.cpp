// Where there is no row-by-row decoder (the browser build), every image is decoded whole.

#include "frontend/image_file.h"

namespace fe {

std::unique_ptr<ImageRows::Decoder> open_row_decoder(const std::string& /*path*/, ImageRows::Header& /*header*/) {
    return nullptr;
}

}  // namespace fe
