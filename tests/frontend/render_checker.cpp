// render_checker CHECKS.json: measures a screenshot the way the render tests need and says whether
// each measure passes. The check file names the image and lists checks:
//
//   {"kind": "not_blank"}
//       the frame holds a picture: many distinct colours and a real spread of brightness.
//   {"kind": "texture_quad", "texture": PATH, "corners": [[x, y] x 4], "uvs": [[u, v] x 4],
//    "min_correlation": 0.6}
//       the quad whose corners (bottom-left, bottom-right, top-left, top-right, as the card
//       mesh orders them) lie at those pixels shows the texture at those coordinates (v up):
//       the brightness of the screen and of the texture, sampled at the same places inside the
//       quad, correlate at least that well (lighting tints and scales, it does not reorder).
//   {"kind": "ink", "rect": [x, y, w, h], "min_fraction": 0.01}
//       a text's rect holds ink: enough pixels' colours stand apart from the rect's background;
//       also reports where the ink lies ("bbox") and its mean colour ("ink_rgb").
//   {"kind": "mean_colour", "at": [x, y], "radius": 4}
//       only measures: the mean colour around a point, for the caller to judge.
//   {"kind": "shape_differs", "other": PATH, "rect": [x, y, w, h], "min_difference": 0.15}
//       the rect shows a different picture here than in the other screenshot, by more than its
//       strength: in each image every pixel's distance from the rect's background is divided by
//       the largest such distance, so the same picture drawn fainter measures 0; reports the
//       mean difference of those shapes ("difference").
//
// Prints one JSON line per check with what it measured and "pass"; exits 1 if any check fails,
// 2 on a bad check file or an unreadable image.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <stb_image.h>
#include <nlohmann/json.hpp>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // Mean colour of the square of side 2r+1 around (x, y), clipped to the image.
    void mean(double x, double y, int r, double out[3]) const {
        double sum[3] = {0, 0, 0};
        int n = 0;
        int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
        for (int j = cy - r; j <= cy + r; ++j)
            for (int i = cx - r; i <= cx + r; ++i) {
                if (i < 0 || j < 0 || i >= width || j >= height) continue;
                const unsigned char* p = &rgb[(static_cast<std::size_t>(j) * width + i) * 3];
                for (int k = 0; k < 3; ++k) sum[k] += p[k];
                ++n;
            }
        for (int k = 0; k < 3; ++k) out[k] = n ? sum[k] / n : 0.0;
    }
    double luminance(double x, double y, int r) const {
        double c[3];
        mean(x, y, r, c);
        return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    }
};

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= a.size(), mb /= b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

nlohmann::json not_blank(const Image& image) {
    std::set<unsigned> colours;
    double sum = 0, sum2 = 0;
    std::size_t n = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = &image.rgb[i * 3];
        colours.insert((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]);
        double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += l, sum2 += l * l;
    }
    double mean = sum / n, deviation = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    return {{"distinct_colours", colours.size()},
            {"brightness_deviation", deviation},
            {"pass", colours.size() >= 500 && deviation >= 12.0}};
}

nlohmann::json texture_quad(const Image& screen, const nlohmann::json& check) {
    Image texture;
    std::string path = check.at("texture").get<std::string>();
    if (!texture.load(path)) throw std::runtime_error("cannot read the texture " + path);
    auto corners = check.at("corners").get<std::vector<std::vector<double>>>();
    auto uvs = check.at("uvs").get<std::vector<std::vector<double>>>();
    if (corners.size() != 4 || uvs.size() != 4) throw std::runtime_error("texture_quad needs four corners and uvs");
    auto lerp2 = [](const std::vector<double>& a, const std::vector<double>& b, double t) {
        return std::vector<double>{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
    };
    auto at = [&](const std::vector<std::vector<double>>& q, double s, double t) {
        return lerp2(lerp2(q[0], q[1], s), lerp2(q[2], q[3], s), t);
    };
    // How many texels one screen pixel covers (along the quad's more foreshortened side, as the
    // renderer's mipmaps do), to average the texture over that footprint.
    double screen_width = std::hypot(corners[1][0] - corners[0][0], corners[1][1] - corners[0][1]);
    double screen_height = std::hypot(corners[2][0] - corners[0][0], corners[2][1] - corners[0][1]);
    double texels_width = std::hypot((uvs[1][0] - uvs[0][0]) * texture.width, (uvs[1][1] - uvs[0][1]) * texture.height);
    double texels_height =
        std::hypot((uvs[2][0] - uvs[0][0]) * texture.width, (uvs[2][1] - uvs[0][1]) * texture.height);
    double per_pixel =
        std::max(texels_width / std::max(screen_width, 1.0), texels_height / std::max(screen_height, 1.0));
    int footprint = std::max(0, static_cast<int>(per_pixel / 2.0));

    std::vector<double> on_screen, in_texture;
    const int steps = 32;
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            // Keep off the edges, where the card meets what is around it.
            double s = 0.08 + 0.84 * (i + 0.5) / steps, t = 0.08 + 0.84 * (j + 0.5) / steps;
            auto p = at(corners, s, t);
            auto uv = at(uvs, s, t);
            on_screen.push_back(screen.luminance(p[0], p[1], 0));
            in_texture.push_back(texture.luminance(uv[0] * texture.width, (1.0 - uv[1]) * texture.height, footprint));
        }
    double r = correlation(on_screen, in_texture);
    double min_r = check.value("min_correlation", 0.6);
    return {{"correlation", r}, {"samples", on_screen.size()}, {"pass", r >= min_r}};
}

struct Pixel {
    int x, y;
};

// The pixels of a rect [x, y, w, h] that lie inside the image.
std::vector<Pixel> pixels_in(const Image& image, const std::vector<double>& rect) {
    std::vector<Pixel> pixels;
    for (int y = static_cast<int>(rect[1]); y < static_cast<int>(rect[1] + rect[3]); ++y)
        for (int x = static_cast<int>(rect[0]); x < static_cast<int>(rect[0] + rect[2]); ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height) pixels.push_back({x, y});
    return pixels;
}

const unsigned char* pixel_at(const Image& image, const Pixel& p) {
    return &image.rgb[(static_cast<std::size_t>(p.y) * image.width + p.x) * 3];
}

// The background of a rect: each channel's median over it (a mark covers far less than half).
void median_colour(const Image& image, const std::vector<Pixel>& pixels, double out[3]) {
    for (int k = 0; k < 3; ++k) {
        std::vector<unsigned char> channel;
        for (const Pixel& p : pixels) channel.push_back(pixel_at(image, p)[k]);
        std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
        out[k] = channel[channel.size() / 2];
    }
}

nlohmann::json shape_differs(const Image& image, const nlohmann::json& check) {
    Image other;
    std::string path = check.at("other").get<std::string>();
    if (!other.load(path) || other.width != image.width || other.height != image.height)
        throw std::runtime_error("cannot read " + path + " at the same size");
    std::vector<Pixel> pixels = pixels_in(image, check.at("rect").get<std::vector<double>>());
    if (pixels.empty()) return {{"difference", 0}, {"pass", false}};
    auto shape = [&](const Image& im) {
        double background[3];
        median_colour(im, pixels, background);
        std::vector<double> apart;
        double most = 0;
        for (const Pixel& p : pixels) {
            const unsigned char* c = pixel_at(im, p);
            double d = 0;
            for (int k = 0; k < 3; ++k) d += (c[k] - background[k]) * (c[k] - background[k]);
            apart.push_back(std::sqrt(d));
            most = std::max(most, apart.back());
        }
        for (double& a : apart) a = most > 0 ? a / most : 0.0;
        return apart;
    };
    std::vector<double> a = shape(image), b = shape(other);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    double difference = sum / static_cast<double>(a.size());
    return {{"difference", difference}, {"pass", difference >= check.value("min_difference", 0.15)}};
}

nlohmann::json ink(const Image& image, const nlohmann::json& check) {
    std::vector<Pixel> pixels = pixels_in(image, check.at("rect").get<std::vector<double>>());
    if (pixels.empty()) return {{"fraction", 0}, {"pass", false}};
    auto at = [&](const Pixel& p) { return pixel_at(image, p); };
    double background[3];
    median_colour(image, pixels, background);
    // Ink: pixels whose colour stands well apart from the background's. Their extent and mean
    // colour tell where the text sits and what colour it has.
    std::size_t inked = 0;
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    double sum[3] = {0, 0, 0};
    for (const Pixel& p : pixels) {
        const unsigned char* c = at(p);
        double apart = 0;
        for (int k = 0; k < 3; ++k) apart = std::max(apart, std::abs(c[k] - background[k]));
        if (apart <= 60) continue;
        ++inked;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        for (int k = 0; k < 3; ++k) sum[k] += c[k];
    }
    double fraction = static_cast<double>(inked) / pixels.size();
    nlohmann::json out = {{"background", {background[0], background[1], background[2]}},
                          {"fraction", fraction},
                          {"pass", fraction >= check.value("min_fraction", 0.01)}};
    if (inked) {
        out["bbox"] = {x0, y0, x1 + 1, y1 + 1};
        out["ink_rgb"] = {sum[0] / inked, sum[1] / inked, sum[2] / inked};
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_checker CHECKS.json\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        nlohmann::json plan = nlohmann::json::parse(in);
        Image image;
        if (!image.load(plan.at("image").get<std::string>())) {
            std::cerr << "render_checker: cannot read " << plan.at("image") << '\n';
            return 2;
        }
        bool all = true;
        for (const auto& check : plan.at("checks")) {
            std::string kind = check.at("kind").get<std::string>();
            nlohmann::json result;
            if (kind == "not_blank") {
                result = not_blank(image);
            } else if (kind == "texture_quad") {
                result = texture_quad(image, check);
            } else if (kind == "ink") {
                result = ink(image, check);
            } else if (kind == "shape_differs") {
                result = shape_differs(image, check);
            } else if (kind == "mean_colour") {
                double c[3];
                auto at = check.at("at").get<std::vector<double>>();
                image.mean(at[0], at[1], check.value("radius", 3), c);
                result = {{"rgb", {c[0], c[1], c[2]}}, {"pass", true}};
            } else {
                throw std::runtime_error("unknown check " + kind);
            }
            result["kind"] = kind;
            if (check.contains("name")) result["name"] = check["name"];
            all = all && result["pass"].get<bool>();
            std::cout << result.dump() << '\n';
        }
        return all ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "render_checker: " << e.what() << '\n';
        return 2;
    }
}
