/*
 * Turns the house-ad JSON into checked ads and picks what to show from them. `load` reads the file
 * and passes its text to `parse`, which has `read_format` check each known format's entry and
 * stores the result in the slot of that format. Problems are collected as texts rather than
 * thrown, and an unusable entry leaves only its own slot empty. The `HouseAd` methods then choose
 * texts by language, falling back to English, and animation frames by elapsed time.
 */
#include "platform/ads/house_ads.h"
#include "runtime/core/files.h"
#include "runtime/data/assets.h"

#include <nlohmann/json.hpp>

namespace platform::ads {

namespace {

using nlohmann::json;

// Reads one format's entry; returns none (after adding issues) when it is unusable.
std::optional<HouseAd> read_format(AdFormat format, const json& j, std::vector<std::string>& issues) {
    const std::string where = "formats." + std::string(to_string(format)) + ": ";
    // Records the issue and yields the empty result, so a check can fail in one return. Reading an
    // entry therefore stops at its first problem, and whatever was already filled into `ad` is
    // discarded.
    const auto bad = [&](const std::string& what) {
        issues.push_back(where + what);
        return std::optional<HouseAd>{};
    };
    if (!j.is_object()) return bad("must be an object");

    HouseAd ad;
    // `j` is const, and the JSON library's const `operator[]` requires the key to exist, so
    // `contains` has to come first. The type test must likewise precede `get`, which throws on a
    // mismatched type.
    if (!j.contains("image") || !j["image"].is_string() || j["image"].get<std::string>().empty())
        return bad("image must be a path under the assets folder");
    ad.image = j["image"].get<std::string>();
    if (!rt::is_asset_path(ad.image)) return bad("image must stay inside the assets folder");

    if (!j.contains("lines") || !j["lines"].is_object()) return bad("lines must map languages to lists of texts");
    for (const auto& [language, list] : j["lines"].items()) {
        if (!list.is_array() || list.empty()) return bad("lines." + language + " must be a non-empty list");
        std::vector<std::string> texts;
        for (const auto& t : list) {
            if (!t.is_string()) return bad("lines." + language + " must hold only texts");
            texts.push_back(t.get<std::string>());
        }
        ad.lines[language] = std::move(texts);
    }
    if (!ad.lines.count("en")) return bad("lines.en is required");

    // Optional: when the key is absent, the field keeps its default from `HouseAd`. A value that
    // is present but wrong rejects the entire entry.
    if (j.contains("paid_value")) {
        if (!j["paid_value"].is_number_integer() || j["paid_value"].get<std::int64_t>() < 0)
            return bad("paid_value must be a whole number of millionths, 0 or more");
        ad.paid_value = j["paid_value"].get<std::int64_t>();
    }

    if (format != AdFormat::banner) {
        if (!j.contains("duration_seconds") || !j["duration_seconds"].is_number() ||
            j["duration_seconds"].get<double>() <= 0)
            return bad("duration_seconds must be a number above 0");
        ad.duration_seconds = j["duration_seconds"].get<double>();
    }
    // The upper limit is the duration read just above, so this block must stay after it. With a
    // duration of 15, a value of 15 is accepted and 20 is rejected.
    if (format == AdFormat::interstitial && j.contains("close_after_seconds")) {
        const auto& c = j["close_after_seconds"];
        if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > ad.duration_seconds)
            return bad("close_after_seconds must be a number from 0 to duration_seconds");
        ad.close_after_seconds = c.get<double>();
    }
    if (is_rewarded(format)) {
        // A missing reward becomes a JSON null, which fails the object test, so missing and
        // malformed rewards share one message.
        const auto& r = j.contains("reward") ? j["reward"] : json();
        if (!r.is_object() || !r.contains("type") || !r["type"].is_string() || !r.contains("amount") ||
            !r["amount"].is_number())
            return bad("reward must be {\"type\": text, \"amount\": number}");
        ad.reward.type = r["type"].get<std::string>();
        ad.reward.amount = r["amount"].get<double>();
        // Both notes are optional and, unlike `lines`, are accepted without an English text;
        // `in_language` covers that case.
        for (auto [key, notes] :
             {std::pair{"early_close_note", &ad.early_close_note}, std::pair{"earned_note", &ad.earned_note}}) {
            if (!j.contains(key)) continue;
            const auto& n = j[key];
            if (!n.is_object()) return bad(std::string(key) + " must map languages to texts");
            for (const auto& [language, text] : n.items()) {
                if (!text.is_string()) return bad(std::string(key) + "." + language + " must be a text");
                (*notes)[language] = text.get<std::string>();
            }
        }
    }
    if (format != AdFormat::banner && j.contains("frames")) {
        const auto& f = j["frames"];
        if (!f.is_number_integer() || f.get<int>() < 1 || f.get<int>() > 256)
            return bad("frames must be a whole number from 1 to 256");
        ad.frames = f.get<int>();
    }
    if (format != AdFormat::banner && j.contains("frames_per_second")) {
        const auto& f = j["frames_per_second"];
        if (!f.is_number() || f.get<double>() <= 0 || f.get<double>() > 120)
            return bad("frames_per_second must be a number above 0, at most 120");
        ad.frames_per_second = f.get<double>();
    }
    return ad;
}

}  // namespace

const std::string& HouseAd::line(const std::string& language, std::size_t index) const {
    auto it = lines.find(language);
    if (it == lines.end()) it = lines.find("en");
    // `parse` admits no ad without English lines, so `it` is valid here.
    return it->second[index % it->second.size()];
}

namespace {

std::string in_language(const std::map<std::string, std::string>& texts, const std::string& language) {
    auto it = texts.find(language);
    if (it == texts.end()) it = texts.find("en");
    // With neither the language nor English present, the result is an empty text, not an error.
    return it == texts.end() ? std::string() : it->second;
}

}  // namespace

std::string HouseAd::note(const std::string& language) const { return in_language(early_close_note, language); }

std::string HouseAd::earned(const std::string& language) const { return in_language(earned_note, language); }

int HouseAd::frame_at(double seconds) const {
    // Written as a negation so that NaN, as well as zero and negative times, gives frame 0.
    if (frames <= 1 || !(seconds > 0)) return 0;
    // The animation loops: with 8 frames at 12 per second, 1.5 seconds is step 18, and 18 % 8
    // shows frame 2.
    return static_cast<int>(static_cast<long long>(seconds * frames_per_second) % frames);
}

HouseAds HouseAds::parse(const std::string& json_text, std::vector<std::string>& issues) {
    HouseAds ads;
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // reports as an issue.
    const json j = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        issues.push_back("not a JSON object");
        return ads;
    }
    if (j.contains("currency_code")) {
        const auto& c = j["currency_code"];
        if (c.is_string() && c.get<std::string>().size() == 3) {
            ads.currency_code = c.get<std::string>();
        } else {
            // Not fatal: the default currency stays and the formats are still read.
            issues.push_back("currency_code must be a three-letter code");
        }
    }
    if (!j.contains("formats") || !j["formats"].is_object()) {
        issues.push_back("formats must be an object");
        return ads;
    }
    for (const auto& [name, entry] : j["formats"].items()) {
        if (auto format = format_from_string(name)) {
            ads.formats[static_cast<int>(*format)] = read_format(*format, entry, issues);
        } else {
            issues.push_back("formats." + name + ": unknown format");
        }
    }
    // Reports only formats with no entry at all; one that is present but unusable has already
    // added its own issue.
    for (int i = 0; i < kAdFormatCount; ++i) {
        const auto f = static_cast<AdFormat>(i);
        if (!j["formats"].contains(std::string(to_string(f))))
            issues.push_back("formats." + std::string(to_string(f)) + ": missing");
    }
    return ads;
}

HouseAds HouseAds::load(const std::string& assets_dir, std::vector<std::string>& issues) {
    const std::string path = assets_dir + "/ads/house_ads.json";
    std::optional<std::string> text = rt::read_whole_file(path);
    if (!text) {
        issues.push_back(path + ": cannot be read");
        return {};
    }
    // Collected apart from the caller's list so that the path is prefixed only to issues from this
    // file, not to ones already there.
    std::vector<std::string> found;
    HouseAds ads = parse(*text, found);
    for (auto& f : found) issues.push_back(path + ": " + f);
    return ads;
}

}  // namespace platform::ads
