// Writes the app icon at the sizes a desktop theme wants, from the same drawing as the window
// icon (textures/icon.png):
//   hicolor/<N>x<N>/apps/<NAME>.png   for N in 16, 32, 48, 64, 128, 256
//   hicolor/scalable/apps/<NAME>.svg  the drawing as vectors
// and, given a third folder, the web app's icons: icon-192.png and icon-512.png as drawn, and
// icon-maskable-512.png, the drawing within the middle 80 % (the part every mask keeps) on a
// ground that fills the whole square.
// Usage: make_icons OUTPUT_DIR NAME [WEB_ICONS_DIR]
// Like the other generators it is deterministic, and its outputs are committed.

#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "art_pieces.h"
#include "paint.h"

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

bool write_png(int size, bool maskable, const fs::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    if (!maskable) {
        draw_scaled(cr, size);
        return finish(cr, surface, file, /*png=*/true);
    }
    // The drawing clears its own square first, so it is drawn apart and laid over the ground.
    const int inner = size * 8 / 10;
    cairo_surface_t* drawing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inner, inner);
    cairo_t* dc = cairo_create(drawing);
    draw_scaled(dc, inner);
    cairo_destroy(dc);
    cairo_set_source_rgb(cr, art::pal::night.r, art::pal::night.g, art::pal::night.b);
    cairo_paint(cr);
    cairo_set_source_surface(cr, drawing, (size - inner) / 2.0, (size - inner) / 2.0);
    cairo_paint(cr);
    cairo_surface_destroy(drawing);
    return finish(cr, surface, file, /*png=*/true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR NAME [WEB_ICONS_DIR]\n");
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
    if (argc == 4) {
        const fs::path web = argv[3];
        if (!make_folder(web)) return 1;
        ok &= write_png(192, false, web / "icon-192.png");
        ok &= write_png(512, false, web / "icon-512.png");
        ok &= write_png(512, true, web / "icon-maskable-512.png");
    }
    return ok ? 0 : 1;
}
