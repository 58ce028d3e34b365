#include "journal/overlay_screen.h"

#include "reading/card_texts.h"
#include "reading/principal.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace game {

void OverlayScreen::open() {
    if (open_) return;
    open_ = true;
    view_changed();
    rt::SceneObject& home = table_controller().panel_home->object();
    home_was_active_ = home.active_self();
    home.set_active(false);
    panel->set_active(true);
    on_open();
}

void OverlayScreen::close() {
    if (!open_) return;
    open_ = false;
    panel->set_active(false);
    table_controller().panel_home->object().set_active(home_was_active_);
}

void OverlayScreen::update() {
    if (language() != labelled_language_) {
        labelled_language_ = language();
        set_text(home_label, word(home_label_key()));
        relabel();
    }
    if (!open_) return;
    in_update_ = true;
    if (take("escape")) {
        back();
    } else {
        handle_input();
    }
    in_update_ = false;
}

void OverlayScreen::dump_state(nlohmann::json& out) const { out["open"] = open_; }

bool OverlayScreen::take(const char* key) {
    if (engine().clock().frame_count() == changed_frame_) return false;
    return engine().input().take_key(key);
}

void OverlayScreen::view_changed() {
    // Changes made by the keys themselves do not count: those keys were read on purpose.
    if (!in_update_) changed_frame_ = engine().clock().frame_count();
}

void OverlayScreen::check_before_table(rt::CheckContext& ctx) const {
    if (!table) return;  // reported by the field's own check
    for (const rt::SceneObject* o : scene().all_objects()) {
        if (o == &object()) return;
        if (o == table) {
            ctx.issue(
                rt::LoadError::bad_content, "table",
                "\"" + table->path() + "\" comes before this screen in the scene; the screen must see the keys first");
            return;
        }
    }
}

principal& OverlayScreen::table_controller() const { return *table->get_component<principal>(); }

int OverlayScreen::language() const { return table_controller().idioma; }

std::string OverlayScreen::word(const std::string& key) const {
    if (tables_.empty()) {
        for (const rt::TextAsset& asset : strings) {
            nlohmann::json j = nlohmann::json::parse(asset.text, nullptr, /*allow_exceptions=*/false);
            if (j.is_discarded()) rt::log_error("[screens] " + asset.path + ": not a JSON string table");
            tables_.push_back(std::move(j));
        }
    }
    int k = language();
    if (k < 0 || static_cast<std::size_t>(k) >= tables_.size()) return {};
    const nlohmann::json& t = tables_[static_cast<std::size_t>(k)];
    if (!t.is_object() || !t.contains("screens") || !t["screens"].contains(key) || !t["screens"][key].is_string())
        return {};
    return t["screens"][key].get<std::string>();
}

std::vector<std::string> OverlayScreen::card_fields(int face) const {
    const principal& p = table_controller();
    int k = language();
    if (k < 0 || static_cast<std::size_t>(k) >= p.info_txt.size()) return std::vector<std::string>(8);
    return game::card_fields(p.info_txt[static_cast<std::size_t>(k)].text, face);
}

std::string OverlayScreen::answer_word(const std::string& code) const {
    if (code == "1") return word("answer_yes");
    if (code == "0") return word("answer_no");
    if (code == "-1") return word("answer_maybe");
    return code;
}

std::string OverlayScreen::label(const std::string& title, const std::string& value) const {
    std::string colon = word("colon");
    if (colon.empty()) colon = ":";
    return title + colon + (value.empty() ? "" : " " + value);
}

void OverlayScreen::set_rect(rt::SceneObject* o, glm::vec4 rect) {
    if (auto* image = o->get_component<rt::Image>()) image->rect = rect;
    if (auto* button = o->get_component<rt::Button>()) button->rect = rect;
}

void OverlayScreen::set_text(rt::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->get_component<rt::Text>()) t->text = text;
}

glm::vec4 face_region(int face) {
    constexpr float cell_width = 1.0f / 13.0f;
    constexpr float cell_height = 1.0f / 6.0f;
    // Face 0 is the top-left cell; v runs up from the image's bottom.
    float u = static_cast<float>(face % 13) * cell_width;
    float v = static_cast<float>(5 - face / 13) * cell_height;
    return {u, v, u + cell_width, v + cell_height};
}

}  // namespace game
