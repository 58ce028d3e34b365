// Writes the app icon at the sizes a desktop theme wants, from the same drawing as the window
// icon (textures/icon.png):
//   hicolor/<N>x<N>/apps/<NAME>.png   for N in 16, 32, 48, 64, 128, 256
//   hicolor/scalable/apps/<NAME>.svg  the drawing as vectors
// Usage: make_icons OUTPUT_DIR NAME
// Like the other generators it is deterministic, and its outputs are committed.

#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "art_pieces.h"

namespace {

namespace fs = std::filesystem;

// The icon is drawn on a 256-unit square; smaller sizes scale the whole drawing down.
void draw_scaled(cairo_t* cr, int size) {
    const double scale = static_cast<double>(size) / art::kIconSize;
    cairo_scale(cr, scale, scale);
    art::draw_icon(cr);
}

bool finish(cairo_t* cr, cairo_surface_t* surface, const fs::path& file, bool png) {
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status == CAIRO_STATUS_SUCCESS && png) status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_icons: %s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    std::printf("wrote %s\n", file.c_str());
    return true;
}

bool make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) std::fprintf(stderr, "make_icons: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR NAME\n");
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "hicolor";
    const std::string name = argv[2];
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const fs::path folder = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        if (!make_folder(folder)) return 1;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        draw_scaled(cr, size);
        ok &= finish(cr, surface, folder / (name + ".png"), /*png=*/true);
    }
    const fs::path folder = root / "scalable" / "apps";
    if (!make_folder(folder)) return 1;
    const fs::path svg = folder / (name + ".svg");
    cairo_surface_t* surface = cairo_svg_surface_create(svg.c_str(), art::kIconSize, art::kIconSize);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    draw_scaled(cr, art::kIconSize);
    ok &= finish(cr, surface, svg, /*png=*/false);
    return ok ? 0 : 1;
}
