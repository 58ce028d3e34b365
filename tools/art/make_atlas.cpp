// Writes the game's generated pictures under an assets folder:
//   textures/faces.png       the 13 x 6 face atlas, 2496 x 1980 (cells of 192 x 330)
//   textures/faces_large/face_NN.png   each face alone at 432 x 742, its corners transparent,
//                            for the card drawn large (loaded when one is shown, never all at once)
//   textures/card_back.png   192 x 330
//   textures/icon.png        256 x 256, with transparency
//   textures/parchment.png   1024 x 1024
//   textures/music_on.png, textures/music_off.png   64 x 64, white on transparency
//   ads/banner.png           640 x 100
//   ads/interstitial.png     1280 x 720
//   ads/rewarded.png         8 frames of 512 x 288 side by side (a loop)
// Usage: make_atlas ASSETS_DIR
// Everything is drawn from constants and fixed seeds, so two runs write identical files.

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "art_pieces.h"
#include "card_faces.h"
#include "paint.h"

namespace {

namespace fs = std::filesystem;

// Draws into a fresh surface and writes it as PNG. Returns false (after saying why) on failure.
bool render(const fs::path& file, int width, int height, cairo_format_t format,
            const std::function<void(cairo_t*, cairo_surface_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr, surface);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_write_to_png(surface, file.c_str());
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_atlas: %s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    std::printf("wrote %s (%d x %d)\n", file.c_str(), width, height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_atlas ASSETS_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code ec;
    for (const char* sub : {"textures", "textures/faces_large", "ads"}) {
        fs::create_directories(root / sub, ec);
        if (ec) {
            std::fprintf(stderr, "make_atlas: cannot create %s: %s\n", (root / sub).c_str(), ec.message().c_str());
            return 1;
        }
    }

    using namespace art;
    bool ok = true;
    ok &= render(root / "textures/faces.png", kCellWidth * kAtlasColumns, kCellHeight * kAtlasRows, CAIRO_FORMAT_RGB24,
                 [](cairo_t* cr, cairo_surface_t*) {
                     // Face f sits at column f % 13, row f / 13 counted from the top.
                     for (int face = 0; face < kFaceCount; ++face) {
                         cairo_save(cr);
                         cairo_translate(cr, (face % kAtlasColumns) * kCellWidth, (face / kAtlasColumns) * kCellHeight);
                         draw_face(cr, face);
                         cairo_restore(cr);
                     }
                 });
    // Each face on its own, 2.25 times the atlas's cell, cut to the card's rounded outline so it
    // sits on whatever is behind it without a dark rectangle round it.
    for (int face = 0; face < kFaceCount; ++face) {
        char name[64];
        std::snprintf(name, sizeof name, "textures/faces_large/face_%02d.png", face);
        ok &= render(root / name, kLargeFaceWidth, kLargeFaceHeight, CAIRO_FORMAT_ARGB32,
                     [face](cairo_t* cr, cairo_surface_t*) {
                         cairo_scale(cr, static_cast<double>(kLargeFaceWidth) / kCellWidth,
                                     static_cast<double>(kLargeFaceHeight) / kCellHeight);
                         rounded_rect_path(cr, 2.5, 2.5, kCellWidth - 5.0, kCellHeight - 5.0, 9.0);
                         cairo_clip(cr);
                         draw_face(cr, face);
                     });
    }
    ok &= render(root / "textures/card_back.png", kCellWidth, kCellHeight, CAIRO_FORMAT_RGB24,
                 [](cairo_t* cr, cairo_surface_t*) { draw_card_back(cr); });
    ok &= render(root / "textures/icon.png", kIconSize, kIconSize, CAIRO_FORMAT_ARGB32,
                 [](cairo_t* cr, cairo_surface_t*) { draw_icon(cr); });
    ok &= render(root / "textures/music_on.png", kControlIconSize, kControlIconSize, CAIRO_FORMAT_ARGB32,
                 [](cairo_t* cr, cairo_surface_t*) { draw_music_icon(cr, true); });
    ok &= render(root / "textures/music_off.png", kControlIconSize, kControlIconSize, CAIRO_FORMAT_ARGB32,
                 [](cairo_t* cr, cairo_surface_t*) { draw_music_icon(cr, false); });
    ok &= render(root / "textures/parchment.png", kParchmentSize, kParchmentSize, CAIRO_FORMAT_RGB24,
                 [](cairo_t*, cairo_surface_t* s) { paint_parchment(s); });
    ok &= render(root / "ads/banner.png", 640, 100, CAIRO_FORMAT_RGB24,
                 [](cairo_t* cr, cairo_surface_t*) { draw_banner_ad(cr); });
    ok &= render(root / "ads/interstitial.png", 1280, 720, CAIRO_FORMAT_RGB24,
                 [](cairo_t* cr, cairo_surface_t*) { draw_interstitial_ad(cr); });
    ok &= render(root / "ads/rewarded.png", kRewardedFrameWidth * kRewardedFrames, kRewardedFrameHeight,
                 CAIRO_FORMAT_RGB24, [](cairo_t* cr, cairo_surface_t*) {
                     // The loop's frames side by side, each drawn at the 1280 x 720 of the still ads.
                     for (int f = 0; f < kRewardedFrames; ++f) {
                         cairo_save(cr);
                         cairo_translate(cr, f * kRewardedFrameWidth, 0);
                         cairo_rectangle(cr, 0, 0, kRewardedFrameWidth, kRewardedFrameHeight);
                         cairo_clip(cr);
                         cairo_scale(cr, kRewardedFrameWidth / 1280.0, kRewardedFrameHeight / 720.0);
                         draw_rewarded_ad(cr, static_cast<double>(f) / kRewardedFrames);
                         cairo_restore(cr);
                     }
                 });
    return ok ? 0 : 1;
}
