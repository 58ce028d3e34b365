#include "frontend/window_app.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "frontend/ad_layout.h"
#include "frontend/app_data_dir.h"
#include "frontend/audio_follower.h"
#include "frontend/canvas.h"
#include "frontend/frame_capture.h"
#include "frontend/image_file.h"
#include "frontend/input_router.h"
#include "frontend/scene_renderer.h"
#include "frontend/sdl_mixer_backend.h"
#include "frontend/texture_cache.h"
#include "frontend/ui_renderer.h"
#include "frontend/view_camera.h"
#include "platform/ad_display.h"
#include "platform/device/desktop_device.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/text.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/script_runner.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

namespace {

constexpr int exit_script = 3;   // as the headless runner: the script stopped at a bad line
constexpr int exit_scene = 4;    // a scene failed to load while running
constexpr int exit_no_window = 5;

constexpr double scripted_step_seconds = 1.0 / 60.0;
constexpr double max_frame_seconds = 0.1;   // a stall (a drag of the window) is not a leap in time
constexpr glm::vec4 default_clear_color{0.05f, 0.03f, 0.06f, 1.0f};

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

double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

nlohmann::json point_json(const std::optional<glm::vec2>& p) {
    if (!p) return nullptr;
    return nlohmann::json::array({std::round(p->x * 10.0f) / 10.0f, std::round(p->y * 10.0f) / 10.0f});
}

class WindowApp {
public:
    WindowApp(app::AppContext& context, const WindowOptions& options)
        : context_(context),
          engine_(context.engine),
          options_(options),
          textures_(engine_.assets_dir()),
          scene_renderer_(engine_.assets_dir(), *textures_),
          ui_renderer_(engine_.assets_dir(), *textures_),
          router_(engine_),
          mixer_(engine_.assets_dir()),
          audio_(mixer_) {}

    ~WindowApp() {
        if (device_) {
            device_->set_capture_handler(nullptr);
            device_->set_screen_sleep_handler(nullptr);
        }
        audio_.stop_all();
        if (gl_context_) {
            // The GL objects must go while their context is still current.
            ui_renderer_.reset();
            scene_renderer_.reset();
            textures_.reset();
            SDL_GL_DeleteContext(gl_context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int run();

private:
    // GL-owning members are held through optionals so the destructor can drop them in order.
    template <class T>
    struct Slot {
        template <class... A>
        explicit Slot(A&&... args) : value(std::in_place, std::forward<A>(args)...) {}
        T* operator->() { return &*value; }
        T& operator*() { return *value; }
        void reset() { value.reset(); }
        std::optional<T> value;
    };

    bool open_window(std::string& error);
    void finish_start_up();
    void pump_events();
    void run_one_frame();
    /// Draws the current state into the back buffer (no engine step), then takes a pending capture.
    void draw_now(float particle_seconds);
    void present();
    void take_pending_capture();
    glm::vec2 window_to_drawable(glm::vec2 p) const;
    glm::vec2 drawable_to_window(glm::vec2 p) const;
    std::optional<glm::vec2> locate_point(glm::vec3 world) const;
    void add_runner_commands(rt::ScriptRunner& runner);

    app::AppContext& context_;
    rt::Engine& engine_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_context_ = nullptr;
    Slot<TextureCache> textures_;
    Slot<SceneRenderer> scene_renderer_;
    Slot<UiRenderer> ui_renderer_;
    InputRouter router_;
    SdlMixerBackend mixer_;
    AudioFollower audio_;
    platform::DesktopDevice* device_ = nullptr;

    bool scripted_ = false;
    std::int64_t frames_run_ = 0;
    std::uint64_t last_counter_ = 0;
    glm::ivec2 drawable_{1280, 720};
    glm::ivec2 window_size_{1280, 720};
    std::optional<ViewCamera> view_;
    std::optional<std::string> pending_capture_;   // a full path, from the game's capture request
};

bool WindowApp::open_window(std::string& error) {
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
    if (!explicit_driver && (driver == "offscreen" || driver == "dummy")) {
        error = "there is no display to open a window on (only SDL's \"" + driver + "\" driver works here)";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("Orvanthe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    gl_context_ = SDL_GL_CreateContext(window_);
    if (!gl_context_) {
        error = std::string("OpenGL 3.3 is not available: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_context_);
    // Scripted runs (tests, measurements) go as fast as they can; a person gets vsync.
    SDL_GL_SetSwapInterval(scripted_ ? 0 : 1);

    return true;
}

void WindowApp::finish_start_up() {
    // What the first frame does not need waits until it is on screen: the icon and the sound.
    std::string icon_error;
    RgbaImage icon = read_image(engine_.assets_dir() + "/textures/icon.png", icon_error);
    if (!icon.empty()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }
    mixer_.open();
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
        case SDL_QUIT:
            engine_.request_quit();
            break;
        case SDL_MOUSEMOTION:
            router_.pointer_moved(window_to_drawable({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                router_.pointer_down(window_to_drawable({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                router_.pointer_up(window_to_drawable({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) router_.pointer_left();
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat)
                router_.key_down(key_name(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        default:
            break;
        }
    }
}

void WindowApp::draw_now(float particle_seconds) {
    rt::Scene* scene = engine_.scene();
    SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
    SDL_GetWindowSize(window_, &window_size_.x, &window_size_.y);
    glViewport(0, 0, drawable_.x, drawable_.y);
    Canvas canvas(drawable_);
    rt::Camera* camera = scene ? find_active_camera(*scene) : nullptr;
    view_.reset();
    if (camera) view_ = ViewCamera::of(*camera, drawable_);
    router_.set_view(canvas, view_);
    auto* ads = engine_.services().find<platform::AdDisplay>();
    router_.set_ads(ads);
    if (!scene) {
        glClearColor(default_clear_color.r, default_clear_color.g, default_clear_color.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    router_.refresh();
    scene_renderer_->advance(*scene, particle_seconds);
    scene_renderer_->draw(*scene, view_, camera ? camera->clear_color : default_clear_color, engine_.clock().time());
    std::optional<platform::AdDisplay::View> ad_view;
    if (ads) ad_view = ads->view();
    ui_renderer_->draw(*scene, canvas, router_.focused(), ad_view ? &*ad_view : nullptr);
    take_pending_capture();
}

void WindowApp::take_pending_capture() {
    if (!pending_capture_) return;
    std::string path = *pending_capture_;
    pending_capture_.reset();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (capture_frame(path, drawable_, error)) {
        rt::log("[screen] the screen capture is saved in " + path);
    } else {
        rt::log_warning("the screen capture could not be saved: " + error);
    }
}

void WindowApp::present() { SDL_GL_SwapWindow(window_); }

void WindowApp::run_one_frame() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = scripted_step_seconds;
    if (!scripted_) {
        dt = last_counter_ ? static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency())
                           : scripted_step_seconds;
        dt = std::clamp(dt, 0.0, max_frame_seconds);
    }
    last_counter_ = now;
    pump_events();
    engine_.frame(dt, [&] { draw_now(static_cast<float>(dt)); });
    present();
    if (frames_run_ == 0) finish_start_up();
    if (rt::Scene* scene = engine_.scene()) audio_.sync(*scene);
    ++frames_run_;
    if (options_.max_frames > 0 && frames_run_ >= options_.max_frames) engine_.request_quit();
}

std::optional<glm::vec2> WindowApp::locate_point(glm::vec3 world) const {
    if (!view_) return std::nullopt;
    auto p = view_->project(world);
    if (!p) return std::nullopt;
    return drawable_to_window(*p);
}

void WindowApp::add_runner_commands(rt::ScriptRunner& runner) {
    runner.add_command("screenshot", [this](const std::vector<std::string>& args, std::ostream& out) {
        if (args.size() != 1) {
            rt::log_error("screenshot needs one file name");
            return false;
        }
        draw_now(0.0f);
        std::string error;
        if (!capture_frame(args[0], drawable_, error)) {
            rt::log_error("screenshot: " + error);
            return false;
        }
        present();
        out << rt::json_text({{"screenshot", args[0]}, {"width", drawable_.x}, {"height", drawable_.y}}) << '\n';
        return true;
    });

    // click X Y: a real left click at window coordinates X, Y (the space SDL's mouse events use;
    // the same as pixels unless the desktop scales windows). It takes effect in the next frame.
    runner.add_command("click", [this](const std::vector<std::string>& args, std::ostream&) {
        float x = 0, y = 0;
        try {
            if (args.size() != 2) throw std::invalid_argument("count");
            x = std::stof(args[0]);
            y = std::stof(args[1]);
        } catch (const std::exception&) {
            rt::log_error("click needs two numbers: X Y in window coordinates");
            return false;
        }
        Uint32 window_id = SDL_GetWindowID(window_);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window_id;
        motion.motion.x = static_cast<Sint32>(std::lround(x));
        motion.motion.y = static_cast<Sint32>(std::lround(y));
        SDL_PushEvent(&motion);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = window_id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = motion.motion.x;
            e.button.y = motion.motion.y;
            SDL_PushEvent(&e);
        }
        return true;
    });

    // keypress NAME [shift]: a real key press (as the runtime names keys: "tab", "return",
    // "space", "1", "a", "escape", "keypad_1"...) through the window's event queue, so it meets
    // the focus, the pile keys and the next-control key as a person's would. The runner's own
    // `key` hands the key to the game only. It takes effect in the next frame.
    runner.add_command("keypress", [this](const std::vector<std::string>& args, std::ostream&) {
        if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "shift")) {
            rt::log_error("keypress needs a key name and optionally \"shift\"");
            return false;
        }
        std::string name = args[0];
        std::replace(name.begin(), name.end(), '_', ' ');
        SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) {
            rt::log_error("keypress: no key \"" + args[0] + "\"");
            return false;
        }
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window_);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            e.key.keysym.mod = args.size() == 2 ? KMOD_LSHIFT : KMOD_NONE;
            SDL_PushEvent(&e);
        }
        return true;
    });

    // locate PATH: where an object shows in the window (window coordinates), as one JSON line:
    // its origin, its collider's centre, its mesh's vertices, a figure's bones, a rect.
    runner.add_command("locate", [this](const std::vector<std::string>& args, std::ostream& out) {
        rt::Scene* scene = engine_.scene();
        rt::SceneObject* object = (scene && args.size() == 1) ? scene->find(args[0]) : nullptr;
        if (!object) {
            rt::log_error("locate: no object \"" + (args.empty() ? std::string() : args[0]) + "\"");
            return false;
        }
        nlohmann::json j;
        j["path"] = object->path();
        j["active"] = object->active_in_hierarchy();
        glm::mat4 world = object->transform().local_to_world();
        bool interface_element = object->get_component<rt::Button>() || object->get_component<rt::Image>() ||
                                 object->get_component<rt::Text>();
        if (!interface_element) j["origin"] = point_json(locate_point(object->transform().position()));
        if (auto* box = object->get_component<rt::BoxCollider>())
            j["collider"] = point_json(locate_point(glm::vec3(world * glm::vec4(box->center, 1.0f))));
        if (auto* holder = object->get_component<rt::MeshHolder>()) {
            nlohmann::json vertices = nlohmann::json::array();
            for (const glm::vec3& p : holder->drawn_mesh().positions)
                vertices.push_back(point_json(locate_point(glm::vec3(world * glm::vec4(p, 1.0f)))));
            j["vertices"] = vertices;
        }
        if (auto* animator = object->get_component<rt::Animator>()) {
            const FigureModel* model = scene_renderer_->figure();
            auto pose = scene_renderer_->pose_of(*animator);
            if (model && pose) {
                std::vector<glm::mat4> bones = model->bone_matrices(*pose, world);
                nlohmann::json named = nlohmann::json::object();
                for (std::size_t i = 0; i < bones.size(); ++i)
                    named[model->bones()[i].name] = point_json(locate_point(glm::vec3(bones[i][3])));
                j["bones"] = named;
            }
        }
        std::optional<glm::vec4> rect;
        if (auto* b = object->get_component<rt::Button>()) rect = b->rect;
        else if (auto* i = object->get_component<rt::Image>()) rect = i->rect;
        else if (auto* t = object->get_component<rt::Text>()) rect = t->rect;
        if (rect) {
            glm::vec4 px = Canvas(drawable_).rect_to_pixels(*rect);
            glm::vec2 a = drawable_to_window({px.x, px.y});
            glm::vec2 b = drawable_to_window({px.x + px.z, px.y + px.w});
            j["rect"] = {a.x, a.y, b.x - a.x, b.y - a.y};
        }
        out << rt::json_text(j) << '\n';
        return true;
    });

    // ad_view: what the ad network shows now and where its close control is (window coordinates);
    // "ads" is the ad room's own command (its record of requests).
    runner.add_command("ad_view", [this](const std::vector<std::string>&, std::ostream& out) {
        auto* ads = engine_.services().find<platform::AdDisplay>();
        nlohmann::json j;
        if (ads) {
            platform::AdDisplay::View v = ads->view();
            glm::vec4 px = Canvas(drawable_).rect_to_pixels(ad_layout().close);
            glm::vec2 a = drawable_to_window({px.x, px.y});
            glm::vec2 b = drawable_to_window({px.x + px.z, px.y + px.w});
            j = {{"banner", v.banner_visible}, {"full_screen", v.full_screen}, {"can_close", v.can_close},
                 {"seconds_left", v.seconds_left}, {"close", {a.x, a.y, b.x - a.x, b.y - a.y}}};
        }
        out << rt::json_text({{"ad_view", j}}) << '\n';
        return true;
    });

    // frame_time N: runs N frames and prints what one cost on average (wall clock, the main
    // thread's CPU time, and the whole process's CPU time, which includes the GL driver's threads).
    runner.add_command("frame_time", [this](const std::vector<std::string>& args, std::ostream& out) {
        int n = 0;
        try {
            n = args.size() == 1 ? std::stoi(args[0]) : 0;
        } catch (const std::exception&) {
            n = 0;
        }
        if (n <= 0) {
            rt::log_error("frame_time needs a positive number of frames");
            return false;
        }
        glFinish();
        double wall0 = monotonic_seconds(), thread0 = thread_cpu_seconds(), process0 = process_cpu_seconds();
        for (int i = 0; i < n && !engine_.quit_requested(); ++i) {
            run_one_frame();
            glFinish();
        }
        double wall = monotonic_seconds() - wall0, thread = thread_cpu_seconds() - thread0;
        double process = process_cpu_seconds() - process0;
        out << nlohmann::json{{"frames", n},
                              {"width", drawable_.x},
                              {"height", drawable_.y},
                              {"wall_ms", wall * 1000.0 / n},
                              {"main_thread_cpu_ms", thread * 1000.0 / n},
                              {"process_cpu_ms", process * 1000.0 / n},
                              {"draw_calls_3d", scene_renderer_->last_draw_calls()}}
                   .dump()
            << '\n';
        return true;
    });

    // monotonic: the monotonic clock now, in seconds (start-up measurements compare it with
    // the time the process was launched).
    runner.add_command("monotonic", [](const std::vector<std::string>&, std::ostream& out) {
        out << nlohmann::json{{"monotonic", monotonic_seconds()}}.dump() << '\n';
        return true;
    });
}

int WindowApp::run() {
    scripted_ = options_.script != nullptr;
    std::string error;
    if (!open_window(error)) {
        std::cerr << "orvanthe: " << error << ".\n"
                  << "orvanthe: to play without a window, run it with --headless (e.g. orvanthe --headless --script FILE)\n";
        return exit_no_window;
    }
    if (!scene_renderer_->init(error) || !ui_renderer_->init(error)) {
        std::cerr << "orvanthe: the renderer cannot start: " << error << '\n';
        return exit_no_window;
    }
    device_ = engine_.services().find<platform::DesktopDevice>();
    if (device_) {
        device_->set_capture_handler([this](const std::string& file_name) {
            auto folder = app_data_dir();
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
    }
    // The screen stays awake while the app runs; the game's own requests follow the handler.
    SDL_DisableScreenSaver();

    if (scripted_) {
        // Every answer goes out at once, so a program driving the window through pipes can
        // read each one before it writes its next command.
        std::cout << std::unitbuf;
        engine_.clock().use_fixed_step(scripted_step_seconds);
        rt::ScriptRunner runner(engine_, [this] { run_one_frame(); }, std::cout);
        // The rooms' commands go in last, so that none of them is ever shadowed by a window's.
        add_runner_commands(runner);
        for (auto& [name, command] : context_.runner_commands) runner.add_command(name, command);
        switch (runner.run(*options_.script)) {
        case rt::ScriptOutcome::finished:
        case rt::ScriptOutcome::quit:
            return 0;
        case rt::ScriptOutcome::bad_command:
            std::cerr << "orvanthe: the script stopped at line " << runner.line_number() << '\n';
            return exit_script;
        case rt::ScriptOutcome::bad_scene:
            return exit_scene;
        }
        return 0;
    }

    while (!engine_.quit_requested() && !engine_.failed()) {
        std::uint64_t start = SDL_GetPerformanceCounter();
        run_one_frame();
        // Without vsync (some drivers ignore it) a frame still takes at least 1/240 s, so an
        // idle table does not spin a core.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < 1.0 / 240.0) SDL_Delay(static_cast<Uint32>((1.0 / 240.0 - spent) * 1000.0));
    }
    return engine_.failed() ? exit_scene : 0;
}

}  // namespace

int run_window(app::AppContext& context, const WindowOptions& options) {
    WindowApp app(context, options);
    return app.run();
}

}  // namespace fe
