#include "app/options.h"

#include <charconv>

namespace app {
namespace {

template <class T>
bool parse_whole(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string usage_text() {
    // Generated at build time from command_line.txt, the same source as the manual page.
    return
#include "usage_text.inc"
        ;
}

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
        } else if (a == "--ads") {
            if (!value(v)) return r;
            o.ads = v;
        } else if (a == "--seed") {
            std::uint64_t seed;
            if (!value(v)) return r;
            if (!parse_whole(v, seed)) {
                r.error = "--seed needs a whole number, not \"" + v + "\"";
                return r;
            }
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
