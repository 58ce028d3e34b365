#include "frontend/window_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "frontend/ad_layout.h"
#include "frontend/canvas.h"
#include "frontend/clocks.h"
#include "frontend/frame_capture.h"
#include "frontend/picking.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_renderer.h"
#include "platform/ad_display.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/text.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

namespace {

using Args = std::vector<std::string>;

nlohmann::json point_json(const std::optional<glm::vec2>& p) {
    if (!p) return nullptr;
    return nlohmann::json::array({std::round(p->x * 10.0f) / 10.0f, std::round(p->y * 10.0f) / 10.0f});
}

// A pixel rect as [x, y, width, height] in window coordinates.
nlohmann::json window_rect(const WindowSurface& window, glm::vec4 px) {
    glm::vec2 a = window.drawable_to_window({px.x, px.y});
    glm::vec2 b = window.drawable_to_window({px.x + px.z, px.y + px.w});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The screen bounds [x, y, width, height] of the figure's head: every vertex of the shapes on
// its head bone and on the bones below it (the hat), as the current pose places them.
std::optional<nlohmann::json> head_bounds(const FigureModel& model, const std::vector<glm::mat4>& bones,
                                          const WindowSurface& window) {
    int head = model.bone_index("head");
    if (head < 0) return std::nullopt;
    auto under_head = [&](int bone) {
        for (; bone >= 0; bone = model.bones()[bone].parent)
            if (bone == head) return true;
        return false;
    };
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool any = false;
    for (const FigureVertex& v : model.triangles()) {
        if (!under_head(v.bone)) continue;
        auto p = window.locate_point(glm::vec3(bones[v.bone] * glm::vec4(v.position, 1.0f)));
        if (!p) continue;
        lo = glm::min(lo, *p);
        hi = glm::max(hi, *p);
        any = true;
    }
    if (!any) return std::nullopt;
    return nlohmann::json::array({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
}

bool screenshot(WindowSurface& window, const Args& args, std::ostream& out) {
    const bool as_shown = args.size() == 2 && args[1] == "shown";
    if (args.size() != 1 && !as_shown) {
        rt::log_error("screenshot needs one file name, and \"shown\" after it to save the frame as shown");
        return false;
    }
    if (!as_shown) window.draw_now();
    std::string error;
    glm::ivec2 size = window.drawable_size();
    if (!capture_frame(args[0], size, error)) {
        rt::log_error("screenshot: " + error);
        return false;
    }
    if (!as_shown) window.present();
    out << rt::json_text({{"screenshot", args[0]}, {"width", size.x}, {"height", size.y}}) << '\n';
    return true;
}

// Reads X Y (window coordinates) and queues a real pointer motion there; false on bad input.
bool move_pointer(const WindowSurface& window, const Args& args, const char* command, SDL_Event& motion) {
    float x = 0, y = 0;
    try {
        if (args.size() != 2) throw std::invalid_argument("count");
        x = std::stof(args[0]);
        y = std::stof(args[1]);
    } catch (const std::exception&) {
        rt::log_error(std::string(command) + " needs two numbers: X Y in window coordinates");
        return false;
    }
    motion = SDL_Event{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window.window_id();
    motion.motion.x = static_cast<Sint32>(std::lround(x));
    motion.motion.y = static_cast<Sint32>(std::lround(y));
    SDL_PushEvent(&motion);
    return true;
}

// click X Y: a real left click at window coordinates X, Y (the space SDL's mouse events use;
// the same as pixels unless the desktop scales windows). It takes effect in the next frame.
// point X Y moves the pointer there without a click (hover).
bool click(const WindowSurface& window, const Args& args) {
    SDL_Event motion;
    if (!move_pointer(window, args, "click", motion)) return false;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window.window_id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = motion.motion.x;
        e.button.y = motion.motion.y;
        SDL_PushEvent(&e);
    }
    return true;
}

// keypress NAME [shift]: a real key press (as the runtime names keys: "tab", "return",
// "space", "1", "a", "escape", "keypad_1"...) through the window's event queue, so it meets
// the focus and the controls' keys as a person's would. The runner's own `key` hands the key
// to the game only. It takes effect in the next frame.
bool keypress(const WindowSurface& window, const Args& args) {
    bool shift = false, ctrl = false, bad = args.empty() || args.size() > 3;
    for (std::size_t k = 1; k < args.size(); ++k) {
        shift = shift || args[k] == "shift";
        ctrl = ctrl || args[k] == "ctrl";
        bad = bad || (args[k] != "shift" && args[k] != "ctrl");
    }
    if (bad) {
        rt::log_error("keypress needs a key name and optionally \"shift\" and \"ctrl\"");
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
        e.key.windowID = window.window_id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = static_cast<Uint16>((shift ? KMOD_LSHIFT : KMOD_NONE) | (ctrl ? KMOD_LCTRL : KMOD_NONE));
        SDL_PushEvent(&e);
    }
    return true;
}

// textinput STRING / compose STRING: what an input method sends, as real SDL events: committed
// text (in pieces of at most SDL's event size, cut between characters) or the text it is
// composing. "\n" stands for a line break.
bool text_event(const WindowSurface& window, const Args& args, bool committed) {
    std::string joined;
    for (std::size_t k = 0; k < args.size(); ++k) joined += (k ? " " : "") + args[k];
    std::string text;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        const bool line_break = joined[i] == '\\' && i + 1 < joined.size() && joined[i + 1] == 'n';
        text += line_break ? '\n' : joined[i];
        i += line_break ? 1 : 0;
    }
    constexpr std::size_t room = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    std::size_t at = 0;
    do {
        std::size_t end = std::min(text.size(), at + room);
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        SDL_Event e{};
        if (committed) {
            e.type = SDL_TEXTINPUT;
            e.text.windowID = window.window_id();
            std::memcpy(e.text.text, text.data() + at, end - at);
        } else {
            e.type = SDL_TEXTEDITING;
            e.edit.windowID = window.window_id();
            std::memcpy(e.edit.text, text.data() + at,
                        std::min(end - at, std::size_t{SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1}));
            e.edit.length = static_cast<Sint32>(end - at);
        }
        SDL_PushEvent(&e);
        at = end;
    } while (committed && at < text.size());
    return true;
}

// locate PATH: where an object shows in the window (window coordinates), as one JSON line:
// its origin, its collider's centre, its mesh's vertices, a figure's bones, a rect.
bool locate(rt::Engine& engine, WindowSurface& window, const Args& args, std::ostream& out) {
    rt::Scene* scene = engine.scene();
    rt::SceneObject* object = (scene && args.size() == 1) ? scene->find(args[0]) : nullptr;
    if (!object) {
        rt::log_error("locate: no object \"" + (args.empty() ? std::string() : args[0]) + "\"");
        return false;
    }
    auto at = [&](glm::vec3 p) { return point_json(window.locate_point(p)); };
    nlohmann::json j;
    j["path"] = object->path();
    j["active"] = object->active_in_hierarchy();
    glm::mat4 world = object->transform().local_to_world();
    bool interface_element =
        object->get_component<rt::Button>() || object->get_component<rt::Image>() || object->get_component<rt::Text>();
    if (!interface_element) j["origin"] = at(object->transform().position());
    if (auto* box = object->get_component<rt::BoxCollider>()) {
        j["collider"] = at(glm::vec3(world * glm::vec4(box->center, 1.0f)));
        // The screen bounds of the box's eight corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 sign(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
            if (auto p = window.locate_point(glm::vec3(world * glm::vec4(box->center + sign * box->size, 1.0f)))) {
                lo = glm::min(lo, *p);
                hi = glm::max(hi, *p);
            }
        }
        if (lo.x <= hi.x) j["collider_bounds"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    if (auto* holder = object->get_component<rt::MeshHolder>()) {
        nlohmann::json vertices = nlohmann::json::array();
        for (const glm::vec3& p : holder->drawn_mesh().positions)
            vertices.push_back(at(glm::vec3(world * glm::vec4(p, 1.0f))));
        j["vertices"] = vertices;
    }
    if (auto* animator = object->get_component<rt::Animator>()) {
        SceneRenderer& renderer = window.scene_renderer();
        const FigureModel* model = renderer.model_of(*animator);
        auto pose = renderer.pose_of(*animator);
        if (model && pose) {
            std::vector<glm::mat4> bones = model->bone_matrices(*pose, world);
            nlohmann::json named = nlohmann::json::object();
            for (std::size_t i = 0; i < bones.size(); ++i) named[model->bones()[i].name] = at(glm::vec3(bones[i][3]));
            j["bones"] = named;
            if (auto head = head_bounds(*model, bones, window)) j["head"] = *head;
        }
    }
    Canvas canvas(window.drawable_size());
    std::optional<AnchoredRect> rect;
    if (auto* b = object->get_component<rt::Button>()) {
        rect = AnchoredRect{b->rect, b->anchor};
        if (!b->name_key.empty()) j["name"] = window.accessible_name(b->name_key);
    } else if (auto* i = object->get_component<rt::Image>()) rect = AnchoredRect{i->rect, i->anchor};
    else if (auto* t = object->get_component<rt::Text>()) rect = AnchoredRect{t->rect, t->anchor};
    if (rect) j["rect"] = window_rect(window, canvas.rect_to_pixels(*rect));
    if (auto* t = object->get_component<rt::Text>()) {
        // The height of its type on screen, and where its words land as the renderer lays them out.
        float to_window = window.drawable_to_window({0.0f, 1.0f}).y;
        j["type_px"] = UiRenderer::type_pixels(t->size, canvas, canvas.zoom(t->anchor)) * to_window;
        if (t->lead()) j["lead_px"] = UiRenderer::type_pixels(t->lead_size, canvas, canvas.zoom(t->anchor)) * to_window;
        TextLayoutResult laid = window.lay_out_text(*t);
        j["text_extent"] = window_rect(window, laid.bounds);
        j["lines"] = laid.line_count;
    }
    out << rt::json_text(j) << '\n';
    return true;
}

// project X Y Z: where a world point shows in the window (window coordinates), or null.
bool project(const WindowSurface& window, const Args& args, std::ostream& out) {
    glm::vec3 p(0.0f);
    try {
        if (args.size() != 3) throw std::invalid_argument("count");
        p = {std::stof(args[0]), std::stof(args[1]), std::stof(args[2])};
    } catch (const std::exception&) {
        rt::log_error("project needs three numbers: X Y Z in world space");
        return false;
    }
    out << nlohmann::json{{"project", point_json(window.locate_point(p))}}.dump() << '\n';
    return true;
}

// ad_view: what the ad network shows now and where its close control, banner and countdown are
// (window coordinates);
// "ads" is the ad room's own command (its record of requests).
bool ad_view(rt::Engine& engine, const WindowSurface& window, std::ostream& out) {
    auto* ads = engine.services().find<platform::AdDisplay>();
    nlohmann::json j;
    if (ads) {
        platform::AdDisplay::View v = ads->view();
        j = {{"banner", v.banner_visible},
             {"full_screen", v.full_screen},
             {"can_close", v.can_close},
             {"seconds_left", v.seconds_left}};
        Canvas canvas(window.drawable_size());
        j["close"] = window_rect(window, canvas.rect_to_pixels(ad_layout().close));
        // Where the banner shows, while it does.
        j["banner_rect"] = v.banner_visible && !v.full_screen
                               ? window_rect(window, canvas.rect_to_pixels(ad_layout().banner))
                               : nlohmann::json(nullptr);
        // Where a rewarded format's countdown shows, and what it says of closing early.
        const bool counting = v.full_screen && countdown_whole_seconds(v.seconds_left) > 0;
        j["countdown_rect"] =
            counting ? window_rect(window, canvas.rect_to_pixels(ad_layout().countdown)) : nlohmann::json(nullptr);
        j["countdown_note"] = v.countdown_note;
    }
    out << rt::json_text({{"ad_view", j}}) << '\n';
    return true;
}

// frame_time N: runs N frames and prints what one cost on average (wall clock, the main
// thread's CPU time, and the whole process's CPU time, which includes the GL driver's threads),
// and the main thread's CPU time of the costliest frame.
bool frame_time(rt::Engine& engine, WindowSurface& window, const Args& args, std::ostream& out) {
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
    // Where the driver counts fragment shader runs, the frames' overdraw comes with them: shaded
    // fragments per pixel of the drawable, a frame that is skipped counting as none.
    const bool count_fragments = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    GLuint query = 0;
    if (count_fragments) {
        glGenQueries(1, &query);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    }
    const std::int64_t drawn0 = window.frames_drawn();
    const double pixels0 = window.pixels_drawn();
    double wall0 = monotonic_seconds(), thread0 = thread_cpu_seconds(), process0 = process_cpu_seconds();
    double worst_thread = 0;  // the costliest single frame on the main thread: a stall shows here
    for (int i = 0; i < n && !engine.quit_requested(); ++i) {
        double before = thread_cpu_seconds();
        window.run_frame();
        glFinish();
        worst_thread = std::max(worst_thread, thread_cpu_seconds() - before);
    }
    double wall = monotonic_seconds() - wall0, thread = thread_cpu_seconds() - thread0;
    double process = process_cpu_seconds() - process0;
    glm::ivec2 size = window.drawable_size();
    const int samples = window.frame_samples();  // 0 when frames are not multisampled
    nlohmann::json answer{{"frames", n},
                          {"drawn_frames", window.frames_drawn() - drawn0},
                          {"drawn_pixel_share",
                           (window.pixels_drawn() - pixels0) / std::max(1.0, static_cast<double>(size.x) * size.y * n)},
                          {"samples", samples},
                          {"width", size.x},
                          {"height", size.y},
                          {"wall_ms", wall * 1000.0 / n},
                          {"main_thread_cpu_ms", thread * 1000.0 / n},
                          {"worst_main_thread_cpu_ms", worst_thread * 1000.0},
                          {"process_cpu_ms", process * 1000.0 / n},
                          {"draw_calls_3d", window.scene_renderer().last_draw_calls()},
                          {"room_paints", window.scene_renderer().room_paints()},
                          {"holding_slow_changes", window.holding_slow_changes()}};
    if (count_fragments) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 fragments = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
        glDeleteQueries(1, &query);
        const double pixels = static_cast<double>(size.x) * size.y * n;
        answer["fragments_per_pixel"] = pixels > 0 ? static_cast<double>(fragments) / pixels : 0.0;
    }
    out << answer.dump() << '\n';
    return true;
}

// resize W H: the window takes that size, as a user's drag of its edge would give it.
bool resize(WindowSurface& window, const Args& args, std::ostream& out) {
    int w = 0, h = 0;
    try {
        if (args.size() != 2) throw std::invalid_argument("count");
        w = std::stoi(args[0]);
        h = std::stoi(args[1]);
    } catch (const std::exception&) {
        w = 0;
    }
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        rt::log_error("resize needs a width and a height in pixels, 1 to 16384");
        return false;
    }
    SDL_SetWindowSize(window.sdl_window(), w, h);
    // The window system answers in its own time; a few frames see it through.
    for (int frame = 0; frame < 30 && window.drawable_size() != glm::ivec2(w, h); ++frame) window.run_frame();
    window.run_frame();
    glm::ivec2 size = window.drawable_size();
    out << nlohmann::json{{"resized", {size.x, size.y}}}.dump() << '\n';
    return true;
}

// interface: what the interface shows now, for layout checks in one line.
bool interface_view(rt::Engine& engine, WindowSurface& window, std::ostream& out) {
    rt::Scene* scene = engine.scene();
    if (!scene) {
        rt::log_error("interface: no scene");
        return false;
    }
    Canvas canvas(window.drawable_size());
    const float to_window = window.drawable_to_window({0.0f, 1.0f}).y;
    // A placed rect cut by its object's clip; nothing when the clip hides it whole.
    auto shown = [&](const rt::SceneObject& o, glm::vec4 placed) -> std::optional<glm::vec4> {
        auto clip = clip_area(o, canvas);
        if (!clip) return placed;
        glm::vec2 lo = glm::max(glm::vec2(placed), glm::vec2(*clip));
        glm::vec2 hi =
            glm::min(glm::vec2(placed) + glm::vec2(placed.z, placed.w), glm::vec2(*clip) + glm::vec2(clip->z, clip->w));
        if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
        return glm::vec4(lo, hi - lo);
    };
    nlohmann::json buttons = nlohmann::json::array(), texts = nlohmann::json::array();
    for (rt::SceneObject* o : scene->all_objects()) {
        if (!o->active_in_hierarchy()) continue;
        if (auto* b = o->get_component<rt::Button>(); b && b->can_press()) {
            if (auto r = shown(*o, canvas.place(b->rect, b->anchor))) {
                nlohmann::json j{{"path", o->path()}, {"rect", window_rect(window, canvas.placed_to_pixels(*r))}};
                if (!b->name_key.empty()) j["name"] = window.accessible_name(b->name_key);
                buttons.push_back(std::move(j));
            }
        }
        if (auto* t = o->get_component<rt::Text>(); t && !t->plain_text().empty() && t->color.a > 0.0f) {
            auto r = shown(*o, canvas.place(t->rect, t->anchor));
            if (!r) continue;
            // Its words as far as they show: a clip cuts them too.
            TextLayoutResult laid = window.lay_out_text(*t);
            glm::vec4 words = laid.bounds;
            if (laid.line_count > 0) {
                auto cut = shown(*o, words / canvas.scale());
                if (!cut) continue;
                words = canvas.placed_to_pixels(*cut);
            }
            nlohmann::json j{{"path", o->path()},
                             {"rect", window_rect(window, canvas.placed_to_pixels(*r))},
                             {"type_px", UiRenderer::type_pixels(t->size, canvas, canvas.zoom(t->anchor)) * to_window},
                             {"extent", window_rect(window, words)},
                             {"clipped", clip_area(*o, canvas).has_value()}};
            texts.push_back(std::move(j));
        }
    }
    glm::ivec2 size = window.drawable_size();
    glm::vec2 window_size = window.drawable_to_window(glm::vec2(size));
    nlohmann::json j{{"size", {window_size.x, window_size.y}}, {"buttons", buttons}, {"texts", texts}};
    auto* ads = engine.services().find<platform::AdDisplay>();
    platform::AdDisplay::View v = ads ? ads->view() : platform::AdDisplay::View{};
    j["banner"] = v.banner_visible && !v.full_screen ? window_rect(window, canvas.rect_to_pixels(ad_layout().banner))
                                                     : nlohmann::json(nullptr);
    auto help = window.help_pixels();
    j["help"] = help ? window_rect(window, *help) : nlohmann::json(nullptr);
    out << rt::json_text(j) << '\n';
    return true;
}

}  // namespace

rt::ScriptRunner::CommandList window_commands(rt::Engine& engine, WindowSurface& window) {
    rt::ScriptRunner::CommandList commands;
    auto add = [&](const char* name, rt::ScriptRunner::Command command) {
        commands.emplace_back(name, std::move(command));
    };
    add("screenshot", [&window](const Args& args, std::ostream& out) { return screenshot(window, args, out); });
    add("click", [&window](const Args& args, std::ostream&) { return click(window, args); });
    add("project", [&window](const Args& args, std::ostream& out) { return project(window, args, out); });
    add("point", [&window](const Args& args, std::ostream&) {
        SDL_Event motion;
        return move_pointer(window, args, "point", motion);
    });
    add("keypress", [&window](const Args& args, std::ostream&) { return keypress(window, args); });
    add("textinput", [&window](const Args& args, std::ostream&) { return text_event(window, args, true); });
    add("compose", [&window](const Args& args, std::ostream&) { return text_event(window, args, false); });
    add("locate",
        [&engine, &window](const Args& args, std::ostream& out) { return locate(engine, window, args, out); });
    add("ad_view", [&engine, &window](const Args&, std::ostream& out) { return ad_view(engine, window, out); });
    add("resize", [&window](const Args& args, std::ostream& out) { return resize(window, args, out); });
    add("interface",
        [&engine, &window](const Args&, std::ostream& out) { return interface_view(engine, window, out); });
    add("frame_time",
        [&engine, &window](const Args& args, std::ostream& out) { return frame_time(engine, window, args, out); });
    // The monotonic clock now, and when the first frame was shown, in seconds: start-up
    // measurements compare them with the time the process was launched.
    add("monotonic", [&window](const Args&, std::ostream& out) {
        out << nlohmann::json{{"monotonic", monotonic_seconds()}, {"first_swap", window.first_swap_seconds()}}.dump()
            << '\n';
        return true;
    });
    return commands;
}

}  // namespace fe
