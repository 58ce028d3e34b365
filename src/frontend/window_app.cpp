#include "frontend/window_app.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include "frontend/app_data_dir.h"
#include "frontend/background_job.h"
#include "frontend/canvas.h"
#include "frontend/clocks.h"
#include "frontend/frame_capture.h"
#include "frontend/front_end.h"
#include "frontend/gl/debug_output.h"
#include "frontend/gl/frame_target.h"
#include "frontend/gl/upload_context.h"
#include "frontend/image_file.h"
#include "frontend/picking.h"
#include "frontend/sdl_audio_backend.h"
#include "frontend/view_camera.h"
#include "frontend/window_commands.h"
#include "platform/device/app_folders.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device_services.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/exit_codes.h"
#include "runtime/runner/script_runner.h"
#include "runtime/scene/scene.h"

namespace fe {

namespace {

constexpr float wheel_notch_canvas_units = 60.0f;
// A frame that draws nothing waits this long from its start for the next one (60 Hz ticks).
constexpr double idle_tick_seconds = 1.0 / 60.0;
// Texels of prefetched textures uploaded between two frames: about a millisecond of copying for
// the software rasteriser, so a face atlas goes up over a few frames without a stall.
constexpr std::size_t upload_bytes_per_frame = 4 * 1024 * 1024;
// Textures up to this size are decoded while the window opens; larger ones stream in later.
constexpr std::size_t first_frame_texture_bytes = 1024 * 1024;

// What a scene's objects will ask of the front-end beyond its first frame.
struct SceneNeeds {
    std::vector<std::string> textures;  // every texture its meshes name, each once, in scene order
    bool sound = false;                 // it has an audio source
};

SceneNeeds needs_of(const rt::Scene& scene) {
    SceneNeeds needs;
    std::set<std::string> named;
    for (rt::SceneObject* object : scene.all_objects()) {
        if (object->get_component<rt::AudioSource>()) needs.sound = true;
        auto* holder = object->get_component<rt::MeshHolder>();
        if (!holder) continue;
        for (const rt::SubMesh& sub : holder->drawn_mesh().submeshes)
            if (!sub.material.empty() && sub.material.rfind("color:", 0) != 0 && named.insert(sub.material).second)
                needs.textures.push_back(sub.material);
    }
    return needs;
}
// Multisampling smooths the edges of what the 3D view draws: meshes, the figure, particles and a
// painted backdrop. A scene without any (the launch screen: a colour and its title) is drawn
// straight into the window, and the multisampled buffers (about 30 MB at 1280 x 720 for 4
// samples) wait for the first scene that has something with edges to smooth.
bool draws_3d(const rt::Scene& scene) {
    for (rt::SceneObject* object : scene.all_objects())
        if (object->get_component<rt::MeshHolder>() || object->get_component<rt::Animator>() ||
            object->get_component<rt::ParticleEffect>())
            return true;
    rt::Camera* camera = find_active_camera(scene);
    return camera && !camera->backdrop.empty();
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string key_name(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == ' ') c = '_';
    }
    return name;
}

class WindowApp final : public WindowSurface {
public:
    WindowApp(rt::Engine& engine, const rt::ScriptRunner::CommandList& room_commands, const WindowOptions& options)
        : engine_(engine),
          room_commands_(room_commands),
          options_(options),
          mixer_(engine_.assets_dir()),
          front_(std::in_place, engine_, mixer_, options.max_frames) {}

    ~WindowApp() override {
        if (device_) {
            device_->set_capture_handler(nullptr);
            device_->set_screen_sleep_handler(nullptr);
            device_->set_clipboard_handler(nullptr);
        }
        front_->stop_sound();
        // No job thread outlives the window (their results are dropped).
        BackgroundJobs::join_all();
        if (gl_context_) {
            // The GL objects must go while their context is still current.
            target_.reset();
            front_.reset();
            if (upload_context_) SDL_GL_DeleteContext(upload_context_);
            SDL_GL_DeleteContext(gl_context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int run();
    int run_windowed();

    // What the window's runner commands use.
    void draw_now() override {
        memory_.shown.force();
        draw_frame(0.0f);
    }
    void present() override;
    void run_frame() override { run_one_frame(); }
    glm::ivec2 drawable_size() const override { return drawable_; }
    glm::vec2 drawable_to_window(glm::vec2 p) const override;
    std::optional<glm::vec2> locate_point(glm::vec3 world) const override;
    std::uint32_t window_id() const override { return SDL_GetWindowID(window_); }
    SceneRenderer& scene_renderer() override { return front_->scene_renderer(); }
    double first_swap_seconds() const override { return first_swap_seconds_; }
    std::int64_t frames_drawn() const override { return frames_drawn_; }
    double pixels_drawn() const override { return memory_.pixels_drawn; }
    int frame_samples() const override { return memory_.target ? memory_.target->samples() : 0; }
    bool holding_slow_changes() const override { return memory_.shown.holding(); }
    TextLayoutResult lay_out_text(const rt::Text& text) override {
        return front_->ui_renderer().lay_out(text, Canvas(drawable_));
    }
    std::string accessible_name(const std::string& name_key) const override { return front_->strings().get(name_key); }
    std::optional<glm::vec4> help_pixels() const override { return front_->help_pixels(drawable_); }
    SDL_Window* sdl_window() const override { return window_; }

private:
    /// Starts SDL's video (the display connection); false with the reason when there is none.
    bool start_video(std::string& error);
    /// Opens the window and its GL context once the video is started.
    bool open_window(std::string& error);
    /// True when a buffer swap is known to leave the back buffer as it was (the context current).
    bool swap_keeps_back_buffer() const;
    void finish_start_up();
    void open_upload_context();
    void set_icon_when_decoded();
    void pump_events();
    /// One frame of the loop; `shown` false steps it as usual but draws and presents nothing.
    void run_one_frame(bool shown = true);
    /// Draws the current state into the back buffer (no engine step) unless it is what the window
    /// shows already, then takes a pending capture; with `shade` false it only brings the view,
    /// the router and the particles up to date. True when the back buffer is to be presented.
    bool draw_frame(float particle_seconds, bool shade = true);
    /// Reads the window's size and its drawable's as they really are now.
    void refresh_size();
    void take_pending_capture();
    /// A key while a text box has the keyboard.
    void text_key(const SDL_Keysym& key);
    /// Turns SDL's text input on or off as the game asks.
    void text_keys_follow();
    glm::vec2 window_to_drawable(glm::vec2 p) const;
    int run_script(std::istream& script);

    rt::Engine& engine_;
    const rt::ScriptRunner::CommandList& room_commands_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_context_ = nullptr;
    SDL_GLContext upload_context_ = nullptr;  // shares names with gl_context_; the texture cache's thread
    BackgroundJob<RgbaImage> icon_job_;
    SdlAudioBackend mixer_;
    // The front-end owns GL objects: held in an optional so the destructor drops it while the
    // context is still current.
    std::optional<FrontEnd> front_;
    platform::DesktopDevice* device_ = nullptr;

    bool scripted_ = false;
    std::string driver_;  // SDL's video driver
    double first_swap_seconds_ = 0;
    bool gl_check_ = false;             // GL errors are looked for and fail the run
    bool gl_errors_per_frame_ = false;  // through glGetError, the context having no debug output
    std::int64_t frames_drawn_ = 0;
    bool drawn_ = false;                     // the frame being run has drawn into the back buffer
    FrameMemory memory_;                     // what the window shows, so that only what changes is drawn again
    std::optional<gl::FrameTarget> target_;  // the multisampled buffers frames are drawn into
    int samples_wanted_ = 4;
    std::uint64_t last_counter_ = 0;
    glm::ivec2 drawable_{1280, 720};
    glm::ivec2 window_size_{1280, 720};
    std::optional<std::string> pending_capture_;  // a full path, from the game's capture request
    std::uint64_t prefetched_scene_ = 0;          // serial of the scene whose textures were prefetched
    std::uint64_t sampled_scene_ = 0;             // serial of the scene last looked at for 3D things
    bool multisampled_ = false;                   // some scene drew 3D things: frames go through target_
    bool text_input_on_ = true;                   // SDL starts with text input on; the first frame turns it off
};

bool WindowApp::start_video(std::string& error) {
    // SDL falls back to its offscreen driver when there is no display; a desktop program
    // should say so instead. An explicit SDL_VIDEODRIVER (tests, benchmarks) is respected.
    bool explicit_driver = env_set("SDL_VIDEODRIVER");
    if (!explicit_driver && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        error = "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the display cannot be used: ") + SDL_GetError();
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    driver_ = driver;
    if (!explicit_driver && (driver == "offscreen" || driver == "dummy")) {
        error = "there is no display to open a window on (only SDL's \"" + driver + "\" driver works here)";
        return false;
    }
    return true;
}

bool WindowApp::swap_keeps_back_buffer() const {
    // Mesa's software renderers under X swap by copying the back buffer out, so it still holds
    // the frame shown and only the changed rectangles need go there. Elsewhere the back buffer
    // after a swap is not known, and every drawn frame goes there whole.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    return driver_ == "x11" &&
           (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos);
}

bool WindowApp::open_window(std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    gl_check_ = gl::debug_output_wanted();
    if (gl_check_) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    // The app's title follows the device language as the game's texts do: the Spanish edition is
    // called Selvarine, every other language sees Orvanthe.
    const char* title = platform::device(engine_).system_language() == "es" ? "Selvarine" : "Orvanthe";
    // A full-screen window starts at the desktop's size in its corner, so that it covers the
    // desktop even where no window manager makes it full screen.
    int width = options_.width, height = options_.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop;
    if (options_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        width = desktop.w;
        height = desktop.h;
        x = y = 0;
    }
    // Edges are smoothed by 4x multisampling, in buffers of our own (gl/frame_target.h) that keep
    // their frame, so the window itself is single-sampled.
    Uint32 window_flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                          (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // ORVANTHE_MSAA=0 draws without multisampling (a slow software renderer).
    const char* msaa = std::getenv("ORVANTHE_MSAA");
    samples_wanted_ = msaa && std::string(msaa) == "0" ? 0 : 4;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ = SDL_CreateWindow(title, x, y, width, height, window_flags);
    if (window_) gl_context_ = SDL_GL_CreateContext(window_);
    if (!window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    if (!gl_context_) {
        error = std::string("OpenGL 3.3 is not available: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_context_);
    gl_errors_per_frame_ = gl_check_ && !gl::enable_debug_output();
    memory_.back_buffer_kept = swap_keeps_back_buffer();
    // ORVANTHE_PARTIAL_REDRAW=0 draws every changed frame whole (to compare, or to rule it out).
    const char* partial = std::getenv("ORVANTHE_PARTIAL_REDRAW");
    memory_.whole_frames = partial && std::string(partial) == "0";
    // ORVANTHE_KEEP_ROOM=0 shades the room again wherever a frame is drawn.
    const char* keep_room = std::getenv("ORVANTHE_KEEP_ROOM");
    memory_.keep_room = !(keep_room && std::string(keep_room) == "0");
    target_.emplace();
    // Scripted runs (tests, measurements) go as fast as they can; a person gets vsync.
    SDL_GL_SetSwapInterval(scripted_ ? 0 : 1);

    return true;
}

void WindowApp::finish_start_up() {
    // What the first frame does not need waits until it is on screen, and goes to threads of its
    // own: the room for a later scene and the icon (the scene's own textures and sound follow
    // from what it holds, below).
    front_->scene_renderer().prepare_backdrops(engine_.backdrops().names());
    icon_job_ = BackgroundJob<RgbaImage>([file = engine_.assets_dir() + "/textures/icon.png"] {
        std::string error;
        return read_image(file, error);
    });
}

void WindowApp::open_upload_context() {
    // A second context sharing the drawing one's names lets the texture cache upload on a thread
    // of its own; without one, it uploads a slice a frame on this thread.
    upload_context_ = gl::create_upload_context(window_, gl_context_);
    if (!upload_context_) return;
    SDL_Window* window = window_;
    SDL_GLContext context = upload_context_;
    front_->textures().use_upload_context([window, context] { return gl::bind_upload_context(window, context); },
                                          [] { gl::release_upload_context(); });
}

void WindowApp::set_icon_when_decoded() {
    if (!icon_job_.is_ready()) return;
    RgbaImage icon = icon_job_.take();
    if (icon.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
}

glm::vec2 WindowApp::window_to_drawable(glm::vec2 p) const {
    return p * glm::vec2(drawable_) / glm::vec2(glm::max(window_size_, glm::ivec2(1)));
}

glm::vec2 WindowApp::drawable_to_window(glm::vec2 p) const {
    return p * glm::vec2(window_size_) / glm::vec2(glm::max(drawable_, glm::ivec2(1)));
}

void WindowApp::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: engine_.request_quit(); break;
            case SDL_MOUSEMOTION:
                front_->router().pointer_moved(
                    window_to_drawable({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    front_->router().pointer_down(
                        window_to_drawable({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    front_->router().pointer_up(
                        window_to_drawable({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
                break;
            case SDL_MOUSEWHEEL: {
                // One notch moves about two lines of canvas text; "flipped" wheels report inverted.
                float notches = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                engine_.input().queue_scroll(-notches * wheel_notch_canvas_units);
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) front_->router().pointer_left();
                // What the window system shows of us may be gone or stale: the next frame is drawn.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    memory_.shown.force();
                break;
            case SDL_KEYDOWN:
                if (engine_.input().text_wanted()) {
                    text_key(event.key.keysym);
                } else if (!event.key.repeat) {
                    front_->key_down(key_name(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0);
                }
                break;
            case SDL_TEXTINPUT:
                if (engine_.input().text_wanted()) {
                    engine_.input().set_composition({});
                    engine_.input().queue_text(event.text.text);
                }
                break;
            case SDL_TEXTEDITING:
                if (engine_.input().text_wanted()) engine_.input().set_composition(event.edit.text);
                break;
            default: break;
        }
    }
}

void WindowApp::text_keys_follow() {
    // SDL's text input (and the input method with it) is on exactly while a text box asks.
    const bool wanted = engine_.input().text_wanted();
    if (wanted == text_input_on_) return;
    text_input_on_ = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
        engine_.input().set_composition({});
    }
}

void WindowApp::text_key(const SDL_Keysym& key) {
    // Editing keys repeat while held, as in any text box; Ctrl+V pastes the clipboard as typed
    // text; other Ctrl combinations are named "ctrl+KEY"; Shift comes as its own name's prefix.
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    std::string name = key_name(key.sym);
    if (ctrl && key.sym == SDLK_v) {
        if (char* clip = SDL_GetClipboardText()) {
            engine_.input().queue_text(clip);
            SDL_free(clip);
        }
        return;
    }
    if (ctrl) name = "ctrl+" + name;
    if (shift) name = "shift+" + name;
    front_->router().key_down(name, shift);
}

void WindowApp::refresh_size() {
    SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
    SDL_GetWindowSize(window_, &window_size_.x, &window_size_.y);
    // SDL records a full-screen window at the desktop's size as soon as it asks for it; on an X
    // server without a window manager nobody grants that and the window keeps its old size.
    // The GL drawable says what the window really has.
    if (!options_.fullscreen || driver_ != "x11" || !glXGetCurrentContext()) return;
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    unsigned width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0) return;
    const glm::ivec2 real(static_cast<int>(width), static_cast<int>(height));
    if (real == drawable_) return;
    // Pointer events come in SDL's window units, which then match the window's real pixels too.
    window_size_ = real * window_size_ / glm::max(drawable_, glm::ivec2(1));
    drawable_ = real;
}

bool WindowApp::draw_frame(float particle_seconds, bool shade) {
    refresh_size();
    // A capture reads the back buffer, so the frame it asks for is drawn even when unchanged.
    if (pending_capture_) memory_.shown.force();
    // Once made, the multisampled buffers stay: a later flat scene draws into them as any other.
    if (rt::Scene* scene = engine_.scene(); scene && !multisampled_ && scene->serial() != sampled_scene_) {
        sampled_scene_ = scene->serial();
        multisampled_ = draws_3d(*scene);
    }
    memory_.target = multisampled_ && target_ && target_->ensure(drawable_, samples_wanted_) ? &*target_ : nullptr;
    FrameOutcome outcome = front_->draw(drawable_, particle_seconds, shade, &memory_);
    // Something 3D that came into a flat scene after it loaded: the next frame is drawn again,
    // whole, into the multisampled buffers.
    if (!multisampled_ && outcome == FrameOutcome::drawn && front_->scene_renderer().last_draw_calls() > 0) {
        multisampled_ = true;
        memory_.shown.force();
    }
    if (outcome == FrameOutcome::unchanged) return false;
    ++frames_drawn_;
    if (outcome == FrameOutcome::drawn) take_pending_capture();
    return true;
}

void WindowApp::take_pending_capture() {
    if (!pending_capture_) return;
    std::string path = *pending_capture_;
    pending_capture_.reset();
    std::string error;
    if (!platform::ensure_folder(std::filesystem::path(path).parent_path().string(), error)) {
        rt::log_warning("the screen capture could not be saved: " + error);
        return;
    }
    if (capture_frame(path, drawable_, error)) {
        rt::log("[screen] the screen capture is saved in " + path);
        front_->capture_saved();
    } else {
        rt::log_warning("the screen capture could not be saved: " + error);
    }
}

void WindowApp::present() {
    SDL_GL_SwapWindow(window_);
    if (gl_errors_per_frame_) gl::check_errors("a frame");
}

void WindowApp::run_one_frame(bool shown) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = scripted_step_seconds;
    if (!scripted_) {
        dt = last_counter_
                 ? static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency())
                 : scripted_step_seconds;
        dt = std::clamp(dt, 0.0, max_frame_seconds);
    }
    last_counter_ = now;
    text_keys_follow();
    pump_events();
    // The screens lay out for the window as it is now (a resize, a full screen that took).
    refresh_size();
    front_->set_canvas(drawable_);
    // The first frame is always shown (start-up is measured to it), and so is one the game asked
    // to capture.
    shown = shown || front_->frames_run() == 0;
    drawn_ = false;
    engine_.frame(dt, [&] {
        shown = shown || pending_capture_.has_value();
        drawn_ = draw_frame(static_cast<float>(dt), shown);
    });
    // A frame that drew nothing leaves the shown one in place: no swap.
    if (drawn_) present();
    // What the first frame does not need starts with the second: the first is shown as soon as
    // it can be, and a run that ends with it pays for nothing more.
    const std::int64_t frames_run = front_->frames_run();
    if (frames_run == 0) first_swap_seconds_ = monotonic_seconds();
    if (frames_run == 1) finish_start_up();
    // Once a scene has been shown, its textures start decoding (the upload context is made for
    // the first that has some), and the mixer opens for the first scene with sound.
    if (rt::Scene* scene = engine_.scene(); scene && frames_run > 0 && scene->serial() != prefetched_scene_) {
        prefetched_scene_ = scene->serial();
        SceneNeeds needs = needs_of(*scene);
        if (!needs.textures.empty() && !upload_context_) open_upload_context();
        for (const std::string& texture : needs.textures) front_->textures().prefetch(texture);
        if (needs.sound && !mixer_.is_open()) mixer_.open();
    }
    front_->textures().upload_some(upload_bytes_per_frame);
    set_icon_when_decoded();
    // Sounds start once the mixer is open.
    front_->frame_done(mixer_.is_open());
}

std::optional<glm::vec2> WindowApp::locate_point(glm::vec3 world) const {
    const std::optional<ViewCamera>& view = front_->view();
    if (!view) return std::nullopt;
    auto p = view->project(world);
    if (!p) return std::nullopt;
    return drawable_to_window(*p);
}

int WindowApp::run_script(std::istream& script) {
    // Every answer goes out at once, so a program driving the window through pipes can read
    // each one before it writes its next command.
    std::cout << std::unitbuf;
    engine_.clock().use_fixed_step(scripted_step_seconds);
    rt::ScriptRunner runner(
        engine_, [this] { run_one_frame(); }, std::cout);
    // A wait's frames before its last are not drawn (as a scripted page's are not): nothing looks
    // at them, and a software renderer spends most of a scripted run shading them.
    runner.run_unseen_frames_with([this] { run_one_frame(false); });
    runner.add_commands(window_commands(engine_, *this));
    // The rooms' commands go in last, so that none of them is ever shadowed by a window's.
    runner.add_commands(room_commands_);
    return rt::exit_code::run_script(runner, script, std::cerr);
}

int WindowApp::run() {
    int code = run_windowed();
    // A run that made GL errors did not do what it showed, whatever else it did.
    if (gl_check_ && gl::error_count() > 0) {
        std::cerr << "orvanthe: " << gl::error_count() << " GL error(s) were reported (see the log)\n";
        if (code == rt::exit_code::done) code = 1;
    }
    return code;
}

int WindowApp::run_windowed() {
    scripted_ = options_.script != nullptr;
    // The first scene loads, and the table room is painted when that scene shows it, while this
    // thread makes the window and the GL context.
    // Once the scene's textures are decoded, the loader says whether the scene has any: the
    // upload context for them is then made on this thread while the loader reads the rest.
    std::promise<bool> textures_wanted;
    std::future<bool> needs_upload_context = textures_wanted.get_future();
    auto prepare_scene = [this, &textures_wanted] {
        if (options_.load_scene) {
            rt::LoadIssues issues = options_.load_scene();
            if (!issues.empty()) {
                if (options_.load_issues) *options_.load_issues = std::move(issues);
                textures_wanted.set_value(false);
                return false;
            }
        }
        rt::Scene* scene = engine_.scene();
        if (!scene) {
            textures_wanted.set_value(false);
            return true;
        }
        rt::Camera* camera = find_active_camera(*scene);
        if (camera && !camera->backdrop.empty()) front_->scene_renderer().prepare_backdrops({camera->backdrop});
        // The first frame's small textures (the card back) and the figure's model are read here
        // too; a face atlas streams in once the first frame is up.
        const SceneNeeds needs = needs_of(*scene);
        for (const std::string& texture : needs.textures)
            front_->textures().decode_if_small(texture, first_frame_texture_bytes);
        // From here on this thread leaves the texture cache alone.
        textures_wanted.set_value(!needs.textures.empty());
        front_->scene_renderer().prepare_models(*scene);
        return true;
    };
    // The loader thread starts only once SDL's video is up: the X library does its one-time
    // set-up (its Compose table among it) far slower once the process has a second thread.
    std::string error;
    bool window_open = start_video(error);
    bool scene_ready = true;
    std::thread loader([&] { scene_ready = prepare_scene(); });
    window_open = window_open && open_window(error);
    // Making the upload context takes a few milliseconds, hidden here behind the loader's work
    // rather than spent on a frame once the scene shows.
    if (needs_upload_context.get() && window_open) open_upload_context();
    loader.join();
    // A scene that cannot start is the first thing to tell, as it is without a window.
    if (!scene_ready) return rt::exit_code::scene;
    if (!window_open) {
        std::cerr
            << "orvanthe: " << error << ".\n"
            << "orvanthe: to play without a window, run it with --headless (e.g. orvanthe --headless --script FILE)\n";
        return rt::exit_code::no_window;
    }
    if (!front_->start(error)) {
        // A window opened: a font that cannot be read is a damaged asset, not a missing window.
        if (front_->font_failed()) {
            std::cerr << "orvanthe: a font of the assets is damaged: " << error << '\n';
            return rt::exit_code::bad_asset;
        }
        std::cerr << "orvanthe: the renderer cannot start: " << error << '\n';
        return rt::exit_code::no_window;
    }
    device_ = engine_.services().find<platform::DesktopDevice>();
    if (device_) {
        device_->set_capture_handler([this](const std::string& file_name) {
            auto folder = platform::app_folder(platform::AppFolder::data);
            auto path = folder ? file_in_folder(*folder, file_name) : std::nullopt;
            if (!path) {
                rt::log_warning("the screen capture \"" + file_name + "\" has no place to go");
                return;
            }
            pending_capture_ = *path;
        });
        device_->set_screen_sleep_handler([](bool allowed) {
            if (allowed) SDL_EnableScreenSaver();
            else SDL_DisableScreenSaver();
        });
        device_->set_clipboard_handler([](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0)
                rt::log_warning(std::string("the clipboard refused the text: ") + SDL_GetError());
        });
    }
    // The screen stays awake while the app runs; the game's own requests follow the handler.
    SDL_DisableScreenSaver();

    if (scripted_) return run_script(*options_.script);

    while (!engine_.quit_requested() && !engine_.failed()) {
        std::uint64_t start = SDL_GetPerformanceCounter();
        run_one_frame();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (!drawn_) {
            // Nothing was swapped, so vsync did not pace the frame: sleep until the next tick,
            // waking at once for input (the event stays queued for the next frame).
            if (spent < idle_tick_seconds)
                SDL_WaitEventTimeout(nullptr, static_cast<int>((idle_tick_seconds - spent) * 1000.0));
        } else if (spent < 1.0 / 240.0) {
            // Without vsync (some drivers ignore it) a drawn frame still takes at least 1/240 s.
            SDL_Delay(static_cast<Uint32>((1.0 / 240.0 - spent) * 1000.0));
        }
    }
    return engine_.failed() ? rt::exit_code::scene : rt::exit_code::done;
}

}  // namespace

int run_window(rt::Engine& engine, const rt::ScriptRunner::CommandList& room_commands, const WindowOptions& options) {
    WindowApp app(engine, room_commands, options);
    return app.run();
}

}  // namespace fe
