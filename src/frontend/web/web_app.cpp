// The browser's window layer: the game in a page's canvas, with the desktop's renderers.
//
// `fe::run_window` here opens a WebGL 2 context on the page's `#canvas`, hands the browser's
// mouse, touch and key events to the front-end it shares with the desktop (front_end.h), and lets the browser drive the
// frames through emscripten's main loop (one engine frame per animation frame, with the real elapsed time, as the
// desktop window runs). The canvas's backing store follows its CSS size times the device pixel ratio, so the drawing is
// sharp on high-density screens.
//
// Scripted pages (the page's `script` setting, passed as --script) do not step the engine by
// themselves: the page's JavaScript feeds runner command lines through `orvanthe_command`, which
// runs them as the headless runner does (fixed 1/60 s frames) and returns their output. The
// animation frames then only redraw, so what is shown is always the state the commands left.
// Beside the runner's own commands, the page's runner knows `locate PATH` (where an interface
// element or a collider shows, in CSS pixels of the page), `overlays` (the key help's rect,
// the note and the key labels the front-end shows over the interface), `interface` (every
// control's and text's place and size), `drawing` (what the page has drawn) and `redraw` (the
// next frame drawn whole).
//
// An animation frame whose picture equals the one on the canvas draws nothing: the canvas keeps
// showing what it showed. One that differs only in places is drawn there, into multisampled
// buffers of our own that keep the whole frame, which is then resolved to the canvas.
//
// Also here: the screenshot key downloads a PNG, the back key (the browser's history back, which
// the page turns into `orvanthe_back`) reaches the game as Escape, screen sleep follows the
// Wake Lock API, and quitting stops the loop and tells the page.

#include "frontend/window_app.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "frontend/canvas.h"
#include "frontend/frame_capture.h"
#include "frontend/frame_memory.h"
#include "frontend/front_end.h"
#include "frontend/gl/frame_target.h"
#include "frontend/gl/gl_api.h"
#include "frontend/picking.h"
#include "frontend/slow_frames.h"
#include "frontend/view_camera.h"
#include "frontend/web/key_names.h"
#include "frontend/web/web_audio.h"
#include "platform/device/device_services.h"
#include "platform/device/web_device.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/core/files.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"
#include "runtime/data/load_issue.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/exit_codes.h"
#include "runtime/runner/script_runner.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {
namespace {

constexpr const char* canvas_selector = "#canvas";
constexpr double slow_pixel_ratio = 2.0;  // the density a slow high-density screen is drawn at
constexpr const char* capture_folder = "/captures";
constexpr int frame_samples = 4;  // the edges' multisampling, in the page's own buffers

// clang-format off
// Keeps the screen on while `awake` (where the browser has the Wake Lock API), again after the
// page comes back into view, since the browser drops the lock when it is hidden.
EM_JS(void, js_keep_awake, (int awake), {
    if (typeof navigator !== 'object' || !navigator.wakeLock) return;
    var W = Module.orvantheWake || (Module.orvantheWake = {lock: null, wanted: false, listening: false});
    W.wanted = !!awake;
    var take = function() {
        if (!W.wanted || W.lock || document.visibilityState !== 'visible') return;
        navigator.wakeLock.request('screen').then(function(lock) {
            W.lock = lock;
            lock.addEventListener('release', function() { W.lock = null; });
        }, function() {});
    };
    if (!W.listening) {
        W.listening = true;
        document.addEventListener('visibilitychange', take);
    }
    if (W.wanted) take(); else if (W.lock) { W.lock.release(); W.lock = null; }
});

// A touch screen: the page's main pointer is a finger (or it has touch points at all).
EM_JS(int, js_touch_screen, (), {
    if (typeof navigator !== 'object') return 0;
    var coarse = typeof matchMedia === 'function' && matchMedia('(any-pointer: coarse)').matches;
    return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
});

EM_JS(int, js_has_canvas, (), {
    return typeof document === 'object' && !!document.querySelector('#canvas');
});

// The page's own text box over the note editor's field, so that phone keyboards, autocorrect and
// the browser's input methods type into it; the game reads its value every frame. Escape and
// Ctrl+Enter in it are handed to the game (close, save); other keys stay the text box's.
EM_JS(void, js_note_open, (const char* text, double x, double y, double w, double h, int max_chars), {
    if (typeof document !== 'object') return;
    var canvas = document.querySelector('#canvas');
    if (!canvas) return;
    var t = Module.orvantheNote;
    if (!t) {
        t = document.createElement('textarea');
        t.id = 'orvanthe-note';
        t.setAttribute('aria-label', 'Note');
        var s = t.style;
        s.position = 'fixed'; s.zIndex = '10'; s.boxSizing = 'border-box'; s.resize = 'none';
        s.background = 'rgba(250, 243, 228, 0.97)'; s.color = '#3b240f'; s.padding = '0.4em';
        s.border = '2px solid #f2cc73'; s.borderRadius = '8px'; s.fontFamily = 'sans-serif';
        t.addEventListener('keydown', function(e) {
            e.stopPropagation();
            if (e.key === 'Escape' || (e.key === 'Enter' && (e.ctrlKey || e.metaKey))) {
                Module.orvantheNoteKey = e.key === 'Escape' ? 'escape' : 'ctrl+return';
                e.preventDefault();
            }
        });
        document.body.appendChild(t);
        Module.orvantheNote = t;
    }
    var r = canvas.getBoundingClientRect();
    t.style.left = (r.left + x) + 'px';
    t.style.top = (r.top + y) + 'px';
    t.style.width = w + 'px';
    t.style.height = h + 'px';
    t.style.fontSize = Math.max(12, h / 11) + 'px';
    t.maxLength = max_chars * 2;
    t.value = UTF8ToString(text);
    t.style.display = 'block';
    t.focus();
});

// True while a text box of the page (the note's) has the keyboard: its keys are its own.
EM_JS(int, js_text_box_focused, (), {
    var e = typeof document === 'object' ? document.activeElement : null;
    return e && (e.tagName === 'TEXTAREA' || e.tagName === 'INPUT' || e.isContentEditable) ? 1 : 0;
});

EM_JS(void, js_note_close, (), {
    var t = Module.orvantheNote;
    if (t) { t.blur(); t.style.display = 'none'; }
});

EM_JS(int, js_note_value, (char* out, int size), {
    var t = Module.orvantheNote;
    if (!t || t.style.display === 'none') return 0;
    stringToUTF8(t.value, out, size);
    return 1;
});

EM_JS(int, js_note_key, (char* out, int size), {
    var k = Module.orvantheNoteKey;
    if (!k) return 0;
    Module.orvantheNoteKey = null;
    stringToUTF8(k, out, size);
    return 1;
});

// The page starts again: its WebGL context was lost and given back, and every GL object the
// renderers made went with the old one (what the user keeps is in the browser's storage).
EM_JS(void, js_reload_page, (), {
    if (typeof location === 'object') location.reload();
});

EM_JS(void, js_tell_page, (const char* what), {
    if (Module.onOrvanthe) Module.onOrvanthe(UTF8ToString(what));
});

// The canvas's accessible name: what the control with the keyboard focus does (or the game's
// title), so a screen reader says it.
EM_JS(void, js_set_canvas_label, (const char* label), {
    const canvas = document.querySelector('#canvas');
    if (canvas) canvas.setAttribute('aria-label', UTF8ToString(label));
});
// The hidden mirror of the controls, for screen readers (page.js draws it).
EM_JS(void, js_update_mirror, (const char* json), {
    if (Module.onOrvantheMirror) Module.onOrvantheMirror(JSON.parse(UTF8ToString(json)));
});
// clang-format on

nlohmann::json point_json(glm::vec2 p) {
    return nlohmann::json::array({std::round(p.x * 10.0f) / 10.0f, std::round(p.y * 10.0f) / 10.0f});
}

class WebApp {
public:
    WebApp(rt::Engine& engine, const rt::ScriptRunner::CommandList& room_commands, const WindowOptions& options)
        : engine_(engine),
          room_commands_(room_commands),
          scripted_(options.script != nullptr),
          audio_backend_(engine_.assets_dir()),
          front_(engine_, audio_backend_, options.max_frames),
          runner_(
              engine_, [this] { run_frame(scripted_step_seconds); }, runner_out_) {}

    /// Opens the context and the renderers; false (after saying why) when the page cannot draw.
    bool start(std::string& error);
    /// The browser's animation frame.
    void animation_frame();
    /// One runner command line from the page; the output and whether the command was good.
    nlohmann::json command(const std::string& line);
    /// The back key: Escape for the game.
    void back() { front_.key_down("escape", false); }
    /// A press on the mirror's control for `path`: the button's press, or a tap on a box.
    void activate(const std::string& path);

private:
    void run_frame(double dt);
    void draw_now(float particle_seconds);
    void take_pending_capture();
    void update_canvas_size();
    /// Opens, fills and closes the page's text box as the game's text box asks.
    void follow_text_box();
    glm::vec2 css_to_drawable(double x, double y) const;
    glm::vec2 drawable_to_css(glm::vec2 p) const;
    void add_runner_commands();
    void stop_for_good();
    void update_mirror();
    void update_canvas_label();
    void watch_frame_rate(double dt, bool after_drawn);
    /// The next frame is drawn whole (what the canvas shows may be gone).
    void redraw_whole() { memory_.shown.force(); }

    static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL on_context_lost(int type, const void* reserved, void* self);
    static EM_BOOL on_context_restored(int type, const void* reserved, void* self);

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self);

    rt::Engine& engine_;
    rt::ScriptRunner::CommandList room_commands_;  // a copy: the page outlives the caller's list
    bool scripted_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_context_ = 0;
    web::WebAudioBackend audio_backend_;
    FrontEnd front_;
    std::ostringstream runner_out_;
    rt::ScriptRunner runner_;
    platform::WebDevice* device_ = nullptr;

    double last_frame_ms_ = 0;
    bool stopped_ = false;
    glm::ivec2 drawable_{1280, 720};
    glm::dvec2 css_size_{1280, 720};
    Screen screen_;  // drawable pixels per CSS pixel, and whether the page takes touches
    bool note_open_ = false;
    std::string note_value_;
    std::optional<std::string> pending_capture_;           // the file name the game asked for
    std::string canvas_label_;                             // the canvas's accessible name as last set
    double pixel_ratio_cap_ = 1e9;                         // the most pixels per CSS pixel drawn
    SlowFrames slow_frames_{1.0 / 30, max_frame_seconds};  // 30 fps, a hidden tab's pause left out
    std::string mirrored_;                                 // what the mirror shows now, as sent to the page

    // What the canvas shows, so that an animation frame with nothing new draws nothing (the
    // canvas keeps showing its last picture) and one with a little new draws only that, into
    // the multisampled buffers that keep the whole frame, resolved to the canvas.
    FrameMemory memory_;
    gl::FrameTarget target_;
    bool context_lost_ = false;
    bool target_refused_ = false;  // said once
    bool drew_last_ = false;       // the last animation frame drew (so its interval was a drawn frame's)
    std::int64_t frames_drawn_ = 0;
    std::int64_t animation_frames_ = 0;
};

bool WebApp::start(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;  // WebGL 2 is OpenGL ES 3.0, the shaders' es_300 dialect
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    // Frames are drawn into buffers of our own, multisampled with depth and stencil, which keep
    // the frame from one animation frame to the next; the canvas only takes their resolve. The
    // page's script asks for the context first, with these same attributes.
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    // Captures read the frame back after it is drawn, before the browser shows it. A frame not
    // drawn leaves the canvas showing the picture presented last.
    attrs.preserveDrawingBuffer = EM_FALSE;
    // Only the extensions the renderers use are turned on (below): turning on all the browser
    // offers costs the first frame tens of milliseconds.
    attrs.enableExtensionsByDefault = EM_FALSE;
    gl_context_ = emscripten_webgl_create_context(canvas_selector, &attrs);
    if (gl_context_ <= 0) {
        error = "this browser offers no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(gl_context_);
    emscripten_webgl_enable_extension(gl_context_, "EXT_texture_filter_anisotropic");  // the cards' sampler
    update_canvas_size();
    if (!front_.start(error)) return false;

    device_ = engine_.services().find<platform::WebDevice>();
    if (device_) {
        device_->set_capture_handler([this](const std::string& file_name) { pending_capture_ = file_name; });
        device_->set_screen_sleep_handler([](bool allowed) { js_keep_awake(allowed ? 0 : 1); });
    }
    // The screen stays awake while the app runs; the game's own requests follow the handler.
    js_keep_awake(1);

    emscripten_set_mousedown_callback(canvas_selector, this, EM_TRUE, &WebApp::on_mouse);
    emscripten_set_mouseup_callback(canvas_selector, this, EM_TRUE, &WebApp::on_mouse);
    emscripten_set_mousemove_callback(canvas_selector, this, EM_TRUE, &WebApp::on_mouse);
    emscripten_set_mouseleave_callback(canvas_selector, this, EM_TRUE, &WebApp::on_mouse);
    emscripten_set_touchstart_callback(canvas_selector, this, EM_TRUE, &WebApp::on_touch);
    emscripten_set_touchend_callback(canvas_selector, this, EM_TRUE, &WebApp::on_touch);
    emscripten_set_touchmove_callback(canvas_selector, this, EM_TRUE, &WebApp::on_touch);
    emscripten_set_touchcancel_callback(canvas_selector, this, EM_TRUE, &WebApp::on_touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::on_key);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebApp::on_visibility);
    emscripten_set_webglcontextlost_callback(canvas_selector, this, EM_FALSE, &WebApp::on_context_lost);
    emscripten_set_webglcontextrestored_callback(canvas_selector, this, EM_FALSE, &WebApp::on_context_restored);
    // ORVANTHE_PARTIAL_REDRAW=0 (the page's partial=0) draws every changed frame whole.
    const char* partial = std::getenv("ORVANTHE_PARTIAL_REDRAW");
    memory_.whole_frames = partial && std::string(partial) == "0";

    if (scripted_) {
        engine_.clock().use_fixed_step(scripted_step_seconds);
        add_runner_commands();
        // The rooms' commands go in last, so that none of them is ever shadowed by the page's.
        runner_.add_commands(room_commands_);
    }
    js_tell_page("started");
    return true;
}

void WebApp::update_canvas_size() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(canvas_selector, &css_w, &css_h);
    css_size_ = {std::max(css_w, 1.0), std::max(css_h, 1.0)};
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), pixel_ratio_cap_);
    glm::ivec2 wanted{static_cast<int>(std::lround(css_size_.x * ratio)),
                      static_cast<int>(std::lround(css_size_.y * ratio))};
    wanted = glm::max(wanted, glm::ivec2(1));
    glm::ivec2 now{0, 0};
    emscripten_get_canvas_element_size(canvas_selector, &now.x, &now.y);
    if (wanted != now) {
        // A resized canvas is cleared: its next frame is drawn whole.
        emscripten_set_canvas_element_size(canvas_selector, wanted.x, wanted.y);
        redraw_whole();
    }
    drawable_ = wanted;
    screen_ = Screen{static_cast<float>(drawable_.y / css_size_.y), js_touch_screen() != 0};
}

glm::vec2 WebApp::css_to_drawable(double x, double y) const {
    return {static_cast<float>(x * drawable_.x / css_size_.x), static_cast<float>(y * drawable_.y / css_size_.y)};
}

glm::vec2 WebApp::drawable_to_css(glm::vec2 p) const {
    return {static_cast<float>(p.x * css_size_.x / drawable_.x), static_cast<float>(p.y * css_size_.y / drawable_.y)};
}

EM_BOOL WebApp::on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    glm::vec2 p = app->css_to_drawable(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEMOVE: app->front_.router().pointer_moved(p); break;
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) app->front_.router().pointer_down(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) app->front_.router().pointer_up(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSELEAVE: app->front_.router().pointer_left(); break;
        default: return EM_FALSE;
    }
    return EM_TRUE;
}

EM_BOOL WebApp::on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    // The first finger is the pointer; a second one on the glass changes nothing.
    const EmscriptenTouchPoint* touch = nullptr;
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged && (!touch || e->touches[i].identifier < touch->identifier)) touch = &e->touches[i];
    if (!touch) return EM_FALSE;
    glm::vec2 p = app->css_to_drawable(touch->targetX, touch->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            app->front_.router().pointer_moved(p);
            app->front_.router().pointer_down(p);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: app->front_.router().pointer_moved(p); break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            app->front_.router().pointer_up(p);
            app->front_.router().pointer_left();  // a lifted finger hovers nothing
            break;
        default: app->front_.router().pointer_left(); break;
    }
    // Handled here, so the browser neither scrolls nor makes a second (mouse) click of it.
    return EM_TRUE;
}

EM_BOOL WebApp::on_key(int /*type*/, const EmscriptenKeyboardEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    // The window hears keys before the text box does: typing in it must reach it, not the game
    // (whose Escape and Ctrl+Enter the text box hands on itself).
    if (js_text_box_focused()) return EM_FALSE;
    if (e->repeat) return EM_TRUE;
    // The browser's own shortcuts (reload, zoom, developer tools) stay the browser's.
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    std::string name = web::key_name(e->key, e->code);
    if (name.empty()) return EM_FALSE;
    app->front_.key_down(name, e->shiftKey);
    return EM_TRUE;
}

EM_BOOL WebApp::on_visibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* self) {
    // A page shown again may have had its canvas's picture dropped while hidden.
    if (!e->hidden) static_cast<WebApp*>(self)->redraw_whole();
    return EM_FALSE;
}

EM_BOOL WebApp::on_context_lost(int /*type*/, const void* /*reserved*/, void* self) {
    // Nothing is drawn until the browser gives the context back (handled here, so that it does).
    auto* app = static_cast<WebApp*>(self);
    app->context_lost_ = true;
    app->memory_.shown.forget();
    rt::log_warning("the page's WebGL context was lost");
    return EM_TRUE;
}

EM_BOOL WebApp::on_context_restored(int /*type*/, const void* /*reserved*/, void* /*self*/) {
    // The textures, buffers and shaders went with the lost context: the page starts again.
    rt::log_warning("the page's WebGL context is back: the page starts again");
    js_reload_page();
    return EM_TRUE;
}

void WebApp::draw_now(float particle_seconds) {
    update_canvas_size();
    front_.set_screen(screen_);
    // A capture reads the canvas right after the frame is drawn, so the frame it asks for is
    // drawn even when nothing changed.
    if (pending_capture_) redraw_whole();
    if (context_lost_) return;
    memory_.target = target_.ensure(drawable_, frame_samples, GL_RGB8) ? &target_ : nullptr;
    if (!memory_.target && !target_refused_) {
        target_refused_ = true;
        rt::log_warning(
            "the page's frame buffers cannot be made: frames go straight to the canvas, without depth or smoothing");
    }
    const FrameOutcome outcome = front_.draw(drawable_, particle_seconds, true, &memory_);
    if (outcome == FrameOutcome::unchanged) return;
    drew_last_ = true;
    ++frames_drawn_;
    if (outcome == FrameOutcome::drawn) take_pending_capture();
}

void WebApp::update_canvas_label() {
    // The focused control's name is the canvas's accessible name while it has the focus. Every
    // frame, drawn or not: a scripted page runs its frames without drawing them.
    const rt::SceneObject* focused = front_.router().focused();
    const auto* button = focused ? focused->get_component<rt::Button>() : nullptr;
    std::string label = button && !button->name_key.empty() ? front_.strings().get(button->name_key) : std::string();
    if (label != canvas_label_) {
        canvas_label_ = label;
        js_set_canvas_label(label.c_str());
    }
}

void WebApp::watch_frame_rate(double dt, bool after_drawn) {
    // A screen of more than two pixels per CSS pixel whose drawn frames cannot keep 30 a second
    // is drawn at two: a third as many pixels, and at a phone's distance it looks the same.
    if (pixel_ratio_cap_ <= slow_pixel_ratio || emscripten_get_device_pixel_ratio() <= slow_pixel_ratio) return;
    if (slow_frames_.watch(dt, after_drawn)) {
        pixel_ratio_cap_ = slow_pixel_ratio;
        rt::log("[screen] frames take " + std::to_string(static_cast<int>(slow_frames_.mean_seconds() * 1000)) +
                " ms: drawn at 2 pixels per CSS pixel from now on");
    }
}

void WebApp::take_pending_capture() {
    if (!pending_capture_) return;
    std::string name = std::filesystem::path(*pending_capture_).filename().string();
    pending_capture_.reset();
    if (name.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(capture_folder, ec);
    const std::string path = std::string(capture_folder) + "/" + name;
    std::string error;
    if (!capture_frame(path, drawable_, error)) {
        rt::log_warning("the screen capture could not be saved: " + error);
        return;
    }
    // The capture is offered as a download, as the device offers every file the user keeps.
    const std::optional<std::string> png = rt::read_whole_file(path);
    std::filesystem::remove(path, ec);
    if (!png || !platform::device(engine_).save_document(name, *png)) {
        rt::log_warning("the screen capture could not be offered as a download");
        return;
    }
    rt::log("[screen] the screen capture is offered as the download " + name);
    front_.capture_saved();
}

void WebApp::follow_text_box() {
    const rt::Input::TextBox& box = engine_.input().text_box();
    const bool wanted = engine_.input().text_wanted();
    if (wanted != note_open_) {
        note_open_ = wanted;
        note_value_ = box.text;
        if (wanted) {
            glm::vec4 px = Canvas(drawable_, screen_).rect_to_pixels(AnchoredRect{box.rect, box.anchor});
            glm::vec2 a = drawable_to_css({px.x, px.y});
            glm::vec2 b = drawable_to_css({px.x + px.z, px.y + px.w});
            js_note_open(box.text.c_str(), a.x, a.y, b.x - a.x, b.y - a.y, static_cast<int>(box.max_chars));
        } else {
            js_note_close();
        }
    }
    if (!note_open_) return;
    std::vector<char> value(4 * (box.max_chars + 1) + 16);
    if (js_note_value(value.data(), static_cast<int>(value.size())) && note_value_ != value.data()) {
        note_value_ = value.data();
        engine_.input().replace_text(note_value_);
    }
    char key[32];
    if (js_note_key(key, sizeof key)) front_.router().key_down(key, false);
}

void WebApp::run_frame(double dt) {
    // A scripted page's commands run many frames at once; the animation frame shows where they
    // left the scene, so they do not draw each one.
    if (scripted_) engine_.frame(dt);
    else engine_.frame(dt, [&] { draw_now(static_cast<float>(dt)); });
    follow_text_box();
    update_mirror();
    update_canvas_label();
    front_.frame_done();
}

// The texts a screen reader hears as they change: the card on the sheet and what it means.
constexpr const char* live_texts[] = {"ui/sheet_panel/card_name", "ui/sheet_panel/meaning"};

void WebApp::update_mirror() {
    rt::Scene* scene = engine_.scene();
    nlohmann::json controls = nlohmann::json::array();
    std::string live;
    if (scene) {
        int pile = 0;
        for (rt::SceneObject* object : scene->all_objects()) {
            if (!object->active_in_hierarchy()) continue;
            if (auto* b = object->get_component<rt::Button>(); b && b->can_press()) {
                std::string name = b->name_key.empty() ? std::string() : front_.strings().get(b->name_key);
                for (const auto& child : object->children())
                    if (auto* t = child->get_component<rt::Text>(); name.empty() && t && child->active_in_hierarchy())
                        name = t->plain_text();
                if (!name.empty()) controls.push_back({{"path", object->path()}, {"name", name}});
            } else if (auto* box = object->get_component<rt::BoxCollider>(); box && box->highlight) {
                // The piles, named by their number as their keys are.
                ++pile;
                if (takes_taps(*object))
                    controls.push_back(
                        {{"path", object->path()},
                         {"name", front_.strings().get("numbered_choice") + " " + std::to_string(pile)}});
            }
        }
        for (const char* path : live_texts) {
            rt::SceneObject* object = scene->find(path);
            auto* t = object ? object->get_component<rt::Text>() : nullptr;
            if (t && object->active_in_hierarchy() && !t->plain_text().empty())
                live += (live.empty() ? "" : ". ") + t->plain_text();
        }
    }
    std::string now = nlohmann::json{{"controls", controls}, {"live", live}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (now == mirrored_) return;
    mirrored_ = now;
    js_update_mirror(mirrored_.c_str());
}

void WebApp::activate(const std::string& path) {
    rt::Scene* scene = engine_.scene();
    rt::SceneObject* object = scene ? scene->find(path) : nullptr;
    if (!object || !object->active_in_hierarchy()) return;
    if (auto* b = object->get_component<rt::Button>(); b && b->can_press())
        engine_.input().queue_press(scene->serial(), object);
    else if (object->get_component<rt::BoxCollider>() && takes_taps(*object))
        engine_.input().queue_tap(scene->serial(), object);
}

void WebApp::stop_for_good() {
    if (stopped_) return;
    stopped_ = true;
    front_.stop_sound();
    js_keep_awake(0);
    emscripten_cancel_main_loop();
    if (engine_.failed()) {
        std::cerr << "orvanthe: the scene cannot start:\n";
        for (const auto& issue : engine_.failure()) std::cerr << "  " << rt::format_issue(issue) << '\n';
    }
    js_tell_page(engine_.failed() ? "failed" : "quit");
}

void WebApp::animation_frame() {
    if (stopped_) return;
    const double now_ms = emscripten_get_now();
    ++animation_frames_;
    // Only an interval that follows a drawn frame tells what drawing costs (slow_frames.h).
    const bool after_drawn = drew_last_;
    drew_last_ = false;
    if (scripted_) {
        draw_now(0.0f);  // the commands step the engine; this only shows where they left it
    } else {
        double dt = last_frame_ms_ > 0 ? (now_ms - last_frame_ms_) / 1000.0 : scripted_step_seconds;
        run_frame(std::clamp(dt, 0.0, max_frame_seconds));
        watch_frame_rate(dt, after_drawn);
    }
    last_frame_ms_ = now_ms;
    if (engine_.quit_requested() || engine_.failed()) stop_for_good();
}

nlohmann::json WebApp::command(const std::string& line) {
    if (!scripted_) return {{"ok", false}, {"output", "commands run only in a scripted page (script=1)\n"}};
    runner_out_.str({});
    runner_out_.clear();
    bool ok = !stopped_ && runner_.run_line(line);
    // The commands' frames do not draw; a screen capture they asked for is taken from a drawing now.
    if (ok && pending_capture_) draw_now(0.0f);
    nlohmann::json answer{{"ok", ok}, {"output", runner_out_.str()}};
    if (engine_.quit_requested() || engine_.failed()) stop_for_good();
    return answer;
}

void WebApp::add_runner_commands() {
    // locate PATH: where an interface element (its rect) or a collider (its centre) shows on the
    // page, in CSS pixels from the canvas's top-left corner.
    runner_.add_command("locate", [this](const std::vector<std::string>& args, std::ostream& out) {
        rt::Scene* scene = engine_.scene();
        rt::SceneObject* object = (scene && args.size() == 1) ? scene->find(args[0]) : nullptr;
        if (!object) {
            rt::log_error("locate: no object \"" + (args.empty() ? std::string() : args[0]) + "\"");
            return false;
        }
        draw_now(0.0f);  // the view and canvas of the current page size
        nlohmann::json j{{"path", object->path()}, {"active", object->active_in_hierarchy()}};
        const std::optional<ViewCamera>& view = front_.view();
        if (auto* box = object->get_component<rt::BoxCollider>(); box && view) {
            glm::mat4 world = object->transform().local_to_world();
            if (auto p = view->project(glm::vec3(world * glm::vec4(box->center, 1.0f))))
                j["collider"] = point_json(drawable_to_css(*p));
        }
        std::optional<AnchoredRect> rect;
        if (auto* b = object->get_component<rt::Button>()) {
            rect = AnchoredRect{b->rect, b->anchor};
            if (!b->name_key.empty()) j["name"] = front_.strings().get(b->name_key);
        } else if (auto* i = object->get_component<rt::Image>()) rect = AnchoredRect{i->rect, i->anchor};
        else if (auto* t = object->get_component<rt::Text>()) rect = AnchoredRect{t->rect, t->anchor};
        if (rect) {
            glm::vec4 px = Canvas(drawable_, screen_).rect_to_pixels(*rect);
            glm::vec2 a = drawable_to_css({px.x, px.y});
            glm::vec2 b = drawable_to_css({px.x + px.z, px.y + px.w});
            j["rect"] = {a.x, a.y, b.x - a.x, b.y - a.y};
        }
        out << rt::json_text(j) << '\n';
        return true;
    });
    // drawing: what the page has drawn since it started: the animation frames, the frames that
    // drew (a frame equal to the one shown draws nothing), the pixels they drew (a frame drawn
    // only where it changed counts those) and the canvas's size in pixels.
    runner_.add_command("drawing", [this](const std::vector<std::string>& /*args*/, std::ostream& out) {
        out << rt::json_text({{"animation_frames", animation_frames_},
                              {"drawn_frames", frames_drawn_},
                              {"pixels_drawn", memory_.pixels_drawn},
                              {"drawable", {drawable_.x, drawable_.y}},
                              {"samples", memory_.target ? memory_.target->samples() : 0}})
            << '\n';
        return true;
    });
    // redraw: the next animation frame is drawn whole, whether or not anything changed.
    runner_.add_command("redraw", [this](const std::vector<std::string>& /*args*/, std::ostream& /*out*/) {
        redraw_whole();
        return true;
    });
    // overlays: what the front-end shows over the interface as of now, in CSS pixels: the key
    // help's rect (null while hidden), the note's words and the key labels at the boxes.
    runner_.add_command("overlays", [this](const std::vector<std::string>& args, std::ostream& out) {
        if (!args.empty()) {
            rt::log_error("overlays: takes no arguments");
            return false;
        }
        draw_now(0.0f);  // the view and canvas of the current page size
        const UiOverlays o = front_.overlays();
        nlohmann::json labels = nlohmann::json::array();
        for (const UiOverlays::KeyHint& hint : o.key_hints)
            labels.push_back({{"key", hint.key}, {"at", point_json(drawable_to_css(hint.pixel))}});
        nlohmann::json help = nullptr;
        if (auto px = front_.help_pixels(drawable_)) {
            glm::vec2 a = drawable_to_css({px->x, px->y});
            glm::vec2 b = drawable_to_css({px->x + px->z, px->y + px->w});
            help = {a.x, a.y, b.x - a.x, b.y - a.y};
        }
        out << rt::json_text({{"help", help}, {"note", o.note}, {"key_labels", labels}}) << '\n';
        return true;
    });
    // interface: every control on screen with its drawn rect and its hit area, and every text
    // with its rect and the height of its type, in CSS pixels; what a clip hides whole is left out.
    runner_.add_command("interface", [this](const std::vector<std::string>& /*args*/, std::ostream& out) {
        rt::Scene* scene = engine_.scene();
        if (!scene) {
            rt::log_error("interface: no scene");
            return false;
        }
        draw_now(0.0f);
        const Canvas canvas(drawable_, screen_);
        auto css = [&](glm::vec4 placed) {
            glm::vec4 px = canvas.placed_to_pixels(placed);
            glm::vec2 a = drawable_to_css({px.x, px.y});
            glm::vec2 b = drawable_to_css({px.x + px.z, px.y + px.w});
            return nlohmann::json::array({a.x, a.y, b.x - a.x, b.y - a.y});
        };
        auto hidden = [&](const rt::SceneObject& o, glm::vec4 placed) {
            auto clip = clip_area(o, canvas);
            if (!clip) return false;
            glm::vec2 lo = glm::max(glm::vec2(placed), glm::vec2(*clip));
            glm::vec2 hi = glm::min(glm::vec2(placed) + glm::vec2(placed.z, placed.w),
                                    glm::vec2(*clip) + glm::vec2(clip->z, clip->w));
            return hi.x <= lo.x || hi.y <= lo.y;
        };
        const float css_per_pixel = static_cast<float>(css_size_.y / drawable_.y);
        nlohmann::json buttons = nlohmann::json::array(), texts = nlohmann::json::array();
        for (rt::SceneObject* o : scene->all_objects()) {
            if (!o->active_in_hierarchy()) continue;
            if (auto* b = o->get_component<rt::Button>(); b && b->can_press()) {
                const glm::vec4 placed = canvas.place(b->rect, b->anchor);
                if (!hidden(*o, placed))
                    buttons.push_back(
                        {{"path", o->path()}, {"rect", css(placed)}, {"hit", css(canvas.hit_rect(placed))}});
            }
            if (auto* t = o->get_component<rt::Text>(); t && !t->plain_text().empty() && t->color.a > 0.0f) {
                const glm::vec4 placed = canvas.place(t->rect, t->anchor);
                if (hidden(*o, placed)) continue;
                const float zoom = canvas.zoom(t->anchor);
                float type = UiRenderer::type_pixels(t->size, canvas, zoom);
                if (t->lead()) type = std::min(type, UiRenderer::type_pixels(t->lead_size, canvas, zoom));
                texts.push_back({{"path", o->path()}, {"rect", css(placed)}, {"type_px", type * css_per_pixel}});
            }
        }
        out << rt::json_text(nlohmann::json{{"size", {css_size_.x, css_size_.y}},
                                            {"touch", screen_.touch},
                                            {"buttons", buttons},
                                            {"texts", texts}})
            << '\n';
        return true;
    });
}

std::unique_ptr<WebApp> the_app;

void animation_frame_of(void* app) { static_cast<WebApp*>(app)->animation_frame(); }

}  // namespace

int run_window(rt::Engine& engine, const rt::ScriptRunner::CommandList& room_commands, const WindowOptions& options) {
    if (!js_has_canvas()) {
        std::cerr << "orvanthe: there is no page to draw on here; run it with --headless\n";
        return rt::exit_code::no_window;
    }
    the_app = std::make_unique<WebApp>(engine, room_commands, options);
    std::string error;
    if (!the_app->start(error)) {
        std::cerr << "orvanthe: the page cannot draw: " << error << '\n';
        js_tell_page("no-webgl2");
        the_app.reset();
        return rt::exit_code::no_window;
    }
    // The browser calls the frames from here on; `main` never returns, so the engine and the
    // context that live in its frame stay valid for as long as the page runs.
    emscripten_set_main_loop_arg(&animation_frame_of, the_app.get(), 0, EM_TRUE);
    return 0;
}

}  // namespace fe

extern "C" {

/// Runs one runner command line in a scripted page; returns {"ok": bool, "output": text} as JSON
/// (valid until the next call). Unscripted pages answer ok false.
EMSCRIPTEN_KEEPALIVE const char* orvanthe_command(const char* line) {
    static std::string answer;
    nlohmann::json j = fe::the_app ? fe::the_app->command(line ? line : "")
                                   : nlohmann::json{{"ok", false}, {"output", "the app is not running\n"}};
    answer = j.dump();
    return answer.c_str();
}

/// The browser's back key (history back, or the hardware back button of a phone's browser).
EMSCRIPTEN_KEEPALIVE void orvanthe_back() {
    if (fe::the_app) fe::the_app->back();
}

/// A press on one of the hidden mirror's controls (a screen reader's double tap).
EMSCRIPTEN_KEEPALIVE void orvanthe_activate(const char* path) {
    if (fe::the_app && path) fe::the_app->activate(path);
}
}
