// The parchment sheet behind the card texts: computed pixel by pixel from seeded value noise.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art_pieces.h"
#include "paint.h"
#include "seeded_rng.h"

namespace art {

namespace {

// Value noise on a periodic lattice of `cells` x `cells` random values, smoothly interpolated.
class ValueNoise {
public:
    ValueNoise(int cells, std::uint64_t seed) : cells_(cells), values_(static_cast<std::size_t>(cells) * cells) {
        SeededRng rng(seed);
        for (double& v : values_) v = rng.uniform();
    }

    /// u, v in [0, 1): one period across the sheet.
    double at(double u, double v) const {
        const double x = u * cells_, y = v * cells_;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = smooth(x - x0), fy = smooth(y - y0);
        const double a = value(x0, y0), b = value(x0 + 1, y0);
        const double c = value(x0, y0 + 1), d = value(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double value(int x, int y) const {
        x = ((x % cells_) + cells_) % cells_;
        y = ((y % cells_) + cells_) % cells_;
        return values_[static_cast<std::size_t>(y) * cells_ + x];
    }

    int cells_;
    std::vector<double> values_;
};

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

void paint_parchment(cairo_surface_t* surface) {
    const int n = kParchmentSize;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);

    // Five octaves of cloudy grain, plus a stretched octave that reads as paper fibre.
    const ValueNoise octaves[5] = {{4, 101}, {9, 202}, {19, 303}, {47, 404}, {131, 505}};
    const double weights[5] = {0.42, 0.26, 0.16, 0.10, 0.06};
    const ValueNoise fibre(211, 606);
    const Rgb light = mix(pal::cream, pal::white, 0.25);
    const Rgb mid = pal::cream_dark;
    const Rgb edge = mix(pal::gold_dark, pal::crimson_dark, 0.2);

    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const double v = (y + 0.5) / n;
        for (int x = 0; x < n; ++x) {
            const double u = (x + 0.5) / n;
            double g = 0.0;
            for (int k = 0; k < 5; ++k) g += weights[k] * octaves[k].at(u, v);
            const double f = fibre.at(u * 0.25, v) - 0.5;  // long in x: streaks across the sheet
            // Distance in from the edge as a rounded square (no mitred seams at the corners),
            // roughened by the grain so the darkening is uneven like old paper.
            const double ex = std::pow(std::fabs(2 * u - 1), 8.0), ey = std::pow(std::fabs(2 * v - 1), 8.0);
            const double border = 0.5 * (1.0 - std::pow(ex + ey, 1.0 / 8.0)) + (g - 0.5) * 0.04;
            const double burn = 1.0 - smoothstep(0.0, 0.11, border);
            double t = std::clamp(0.2 + (g - 0.5) * 1.5 + f * 0.14, 0.0, 1.0);
            Rgb c = mix(light, mid, t);
            c = mix(c, edge, std::clamp(burn * burn * 0.6, 0.0, 1.0));
            const auto to8 = [](double ch) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(ch, 0.0, 1.0) * 255.0));
            };
            row[x] = 0xFF000000u | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);

    // A few faint stains on top. No ruled lines: the sheet's layout belongs to the reader.
    cairo_t* cr = cairo_create(surface);
    SeededRng rng(707);
    for (int i = 0; i < 7; ++i) {
        const double x = rng.uniform(120, n - 120), y = rng.uniform(120, n - 120);
        const double r = rng.uniform(40, 130);
        glow(cr, x, y, r, pal::gold_dark, rng.uniform(0.04, 0.09));
    }
    cairo_destroy(cr);
}

}  // namespace art
