/*
 * Turns the argument list into an Options value, or into an error text at the first argument it
 * can't accept. The arguments are read left to right by one loop; options that take a value pull
 * the next argument through a shared lambda, and numbers and sizes go through strict helpers that
 * refuse leftover characters. A repeated option overwrites its earlier value. On an error the
 * options are only partly filled, so callers must look at the error first.
 */
#include "app/options.h"

#include <charconv>

#include "platform/ads/network_options.h"

namespace app {
namespace {

template <class T>
bool parse_whole(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: from_chars stops quietly at the first character it can't use, so
    // "60fps" gives 60 with no error but leaves p before the end. Empty text and numbers too large
    // for T fail through ec.
    return ec == std::errc() && p == s.data() + s.size();
}

// "WxH" with both sides whole numbers inside the limits a window can take.
bool parse_size(const std::string& s, int& width, int& height) {
    std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    // The split is at the first 'x', so "800x600x2" leaves "600x2" for the height, which fails as
    // a whole number.
    if (!parse_whole(s.substr(0, x), w) || !parse_whole(s.substr(x + 1), h)) return false;
    if (w < 320 || h < 240 || w > 7680 || h > 4320) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's width and
    // height as they were.
    width = w;
    height = h;
    return true;
}

}  // namespace

std::string usage_text() {
    // Generated at build time from command_line.txt, the same source as the manual page.
    return
#include "usage_text.inc"
        ;
}

// The list must not include the program's name, since a word that matches no option ends the parse
// with an error.
ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the value is not read again as an option. It is
            // taken as it stands, even when it begins with dashes.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--lang") {
            if (!value(o.lang)) return r;
        } else if (a == "--now") {
            if (!value(o.now)) return r;
        } else if (a == "--prefs") {
            if (!value(o.prefs)) return r;
        } else if (a == "--journal") {
            if (!value(o.journal)) return r;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--assets") {
            if (!value(o.assets)) return r;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!parse_size(v, o.width, o.height)) {
                r.error = "--size needs WIDTHxHEIGHT from 320x240 to 7680x4320, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--ads") {
            if (!value(v)) return r;
            // A setting the network does not know would run the ads some other way than asked.
            std::vector<std::string> errors;
            // Parsed here only to collect the errors; the options keep the raw text.
            platform::ads::NetworkOptions::parse(v, &errors);
            if (!errors.empty()) {
                r.error = "--ads: " + errors.front();
                for (std::size_t e = 1; e < errors.size(); ++e) r.error += "; " + errors[e];
                return r;
            }
            o.ads = v;
        } else if (a == "--seed") {
            std::uint64_t seed;
            if (!value(v)) return r;
            if (!parse_whole(v, seed)) {
                r.error = "--seed needs a whole number, not \"" + v + "\"";
                return r;
            }
            // Stored only after a successful parse, so an empty optional still means that no seed
            // was given, and 0 stays a usable seed.
            o.seed = seed;
        } else if (a == "--fps") {
            if (!value(v)) return r;
            if (!parse_whole(v, o.fps) || o.fps < 1 || o.fps > 1000) {
                r.error = "--fps needs a whole number from 1 to 1000, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!parse_whole(v, o.frames) || o.frames < 1) {
                r.error = "--frames needs a whole number above 0, not \"" + v + "\"";
                return r;
            }
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    return r;
}

}  // namespace app
