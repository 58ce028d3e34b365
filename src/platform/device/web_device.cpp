#include "platform/device/web_device.h"

#include <emscripten/emscripten.h>

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace platform {
namespace {

// JavaScript writes its answers into a buffer of ours, as UTF-8 (cut to fit, on a character
// boundary); these texts are a few dozen bytes.
constexpr int text_buffer_bytes = 256;

// clang-format off
EM_JS(void, js_first_language, (char* out, int size), {
    var langs = (typeof navigator === 'object' && navigator.languages) || [];
    var first = langs.length ? langs[0] : ((typeof navigator === 'object' && navigator.language) || "");
    stringToUTF8(first || "", out, size);
});

// The long date style of Intl, in the culture when the browser knows it, else in English.
EM_JS(void, js_long_date, (double epoch_ms, const char* culture, char* out, int size), {
    var date = new Date(epoch_ms);
    var text;
    try {
        text = new Intl.DateTimeFormat(UTF8ToString(culture).replace(/_/g, '-'), {dateStyle: 'long'}).format(date);
    } catch (e) {
        text = new Intl.DateTimeFormat('en', {dateStyle: 'long'}).format(date);
    }
    stringToUTF8(text, out, size);
});

EM_JS(void, js_open_tab, (const char* url), {
    if (typeof window === 'object') window.open(UTF8ToString(url), '_blank', 'noopener');
});
EM_JS(int, js_download, (const char* name, const char* data, int size), {
    if (typeof document !== 'object') return 0;
    var bytes = HEAPU8.slice(data, data + size);
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    return 1;
});
// clang-format on

}  // namespace

std::optional<std::string> WebDevice::save_document(const std::string& file_name, const std::string& content) {
    if (!js_download(file_name.c_str(), content.data(), static_cast<int>(content.size()))) {
        rt::log_warning("[device] the page cannot download " + file_name);
        return std::nullopt;
    }
    return file_name;
}

SystemLocale resolve_browser_locale(const std::string& override_locale) {
    if (!override_locale.empty()) return parse_locale(override_locale);
    char first[text_buffer_bytes] = {};
    js_first_language(first, sizeof first);
    if (first[0]) {
        SystemLocale l = parse_locale(first);
        if (!l.language.empty()) return l;
    }
    return resolve_system_locale({});
}

std::string format_long_date(std::time_t when, const std::string& culture) {
    char text[text_buffer_bytes] = {};
    js_long_date(static_cast<double>(when) * 1000.0, culture.empty() ? "en" : culture.c_str(), text, sizeof text);
    return text;
}

WebDevice::WebDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now,
                     bool open_in_browser)
    : LocalDevice(engine, std::move(locale), fixed_now), open_in_browser_(open_in_browser) {}

void WebDevice::open_url(const std::string& url) {
    // A page may not open file: addresses, and anything but http(s) in a new tab could run script
    // in the page's name (javascript:, data:), so only those two schemes pass.
    if (!is_openable_url(url) || url.rfind("file:", 0) == 0) {
        rt::log_error("[device] refused to open \"" + url + "\": only https: and http: addresses open");
        return;
    }
    record_opened(url);
    if (!open_in_browser_) {
        rt::log("[device] open " + url);
        return;
    }
    js_open_tab(url.c_str());
}

}  // namespace platform
