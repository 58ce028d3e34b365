#pragma once
// The pictures besides the face atlas: the card back, the app icon, the reading-sheet parchment
// and the three house ads. Each draws onto a context (or surface) of its documented size.

#include <cairo.h>

namespace art {

inline constexpr int kIconSize = 256;
inline constexpr int kParchmentSize = 1024;
inline constexpr int kControlIconSize = 64;

/// The shared card back, 192 x 330, symmetric about both centre lines.
void draw_card_back(cairo_t* cr);

/// The window icon, 256 x 256, transparent outside its rounded square.
void draw_icon(cairo_t* cr);

/// Fills a 1024 x 1024 image surface (CAIRO_FORMAT_RGB24) with the parchment sheet: warm
/// cream with seeded cloudy grain and fibres, darker towards the edges.
void paint_parchment(cairo_surface_t* surface);

/// The music control's icon, 64 x 64, white on transparency: beamed notes sounding when
/// `is_on`, struck through by a slash when off.
void draw_music_icon(cairo_t* cr, bool is_on);

/// House ads: banner 640 x 100, interstitial and rewarded 1280 x 720. The rewarded one is a short
/// loop: `phase` (0 to 1) turns the spell circle's star by one of its seven points and pulses its
/// light, so frames at evenly spaced phases play as a seamless animation.
void draw_banner_ad(cairo_t* cr);
void draw_interstitial_ad(cairo_t* cr);
void draw_rewarded_ad(cairo_t* cr, double phase);
/// Frames of the rewarded ad's loop, and each frame's size in its strip.
inline constexpr int kRewardedFrames = 8;
inline constexpr int kRewardedFrameWidth = 512, kRewardedFrameHeight = 288;

}  // namespace art
