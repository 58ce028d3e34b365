/*
 * Ties the table controller to its scene and gives its other operations their shared lookups. The
 * schema maps scene keys to members, sets sizes and required components, and registers the
 * operations that can be called by message; a final check covers rules that span several fields.
 * Several lookups dereference without a null test, so they lean on the scene having met those
 * rules. The click sound needs two steps: loading stores the object the scene names, and awake
 * then takes the audio source from it, so sonido is not ready before awake. The state dump reports
 * values that are not scene fields.
 */
#include "reading/principal.h"

#include <string>

#include <nlohmann/json.hpp>

#include "cards/carta.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/mesh_holder.h"

namespace game {
namespace {

using Refs = std::vector<rt::Transform*>;

// A reference the table dereferences must be set.
void require_set(const rt::Transform* t, const char* field, rt::CheckContext& ctx) {
    if (!t) ctx.issue(rt::LoadError::dangling_reference, field, "no object set");
}

// Reports the index with the field, so an unset third pile marker appears as "montos[2]". An empty
// list raises nothing here; the size rules in describe cover that.
void require_all_set(const Refs& refs, const std::string& field, rt::CheckContext& ctx) {
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (!refs[i])
            ctx.issue(rt::LoadError::dangling_reference, field + "[" + std::to_string(i) + "]", "no object set");
}

}  // namespace

// The strings are the keys and message names that scenes use, so renaming one breaks the scenes
// that still hold the old name, even if the member is unchanged.
void principal::describe(rt::ComponentSchema<principal>& s) {
    s.field("fx", &principal::fx).with_component("particle_effect");
    s.field("gitana", &principal::gitana).with_component("animator");
    // idiomas fills elements 0 to 7, and go_pregunta and go_error write element 8, hence nine.
    s.field("boton_text", &principal::boton_text).at_least(9).with_component("text");
    s.field("num_interpretacion", &principal::num_interpretacion);
    s.field("papiro", &principal::papiro);
    s.field("panel_cruz", &principal::panel_cruz);
    s.field("panel_pregunta", &principal::panel_pregunta);
    s.field("panel_home", &principal::panel_home);
    s.field("panel_video", &principal::panel_video);
    s.field("pregunta", &principal::pregunta).with_component("text");
    s.field("cartas_cruz", &principal::cartas_cruz).at_least(10);
    // The minimums of the pose lists repeat cards_per_spread (10, 3, 1, 1). If a spread grows, its
    // two pose lists here must grow with it.
    s.field("cruz_posicion", &principal::cruz_posicion).at_least(10);
    s.field("amor_posicion", &principal::amor_posicion).at_least(3);
    s.field("sino_posicion", &principal::sino_posicion).at_least(1);
    s.field("dia_posicion", &principal::dia_posicion).at_least(1);
    s.field("cruz_posicion2", &principal::cruz_posicion2).at_least(10);
    s.field("amor_posicion2", &principal::amor_posicion2).at_least(3);
    s.field("sino_posicion2", &principal::sino_posicion2).at_least(1);
    s.field("dia_posicion2", &principal::dia_posicion2).at_least(1);
    s.field("centro_mesa", &principal::centro_mesa);
    s.field("montos", &principal::montos).exactly(3);
    // All 15 entries are used: 0 to 3 and 9 to 12 label the home screen, 4 to 7 are the prompts, 8
    // is the prompts' shared second line, 13 the offer and 14 the error text.
    s.field("menu0", &principal::menu0).at_least(15);
    s.field("menu1", &principal::menu1).at_least(15);
    s.field("menu2", &principal::menu2).at_least(15);
    // info_carta indexes the title and subtitle tables with ncarta, which runs from 0 to 9 in the
    // cross spread.
    s.field("tit_text0", &principal::tit_text0).at_least(10);
    s.field("sub_text0", &principal::sub_text0).at_least(10);
    s.field("tit_text1", &principal::tit_text1).at_least(10);
    s.field("sub_text1", &principal::sub_text1).at_least(10);
    s.field("tit_text2", &principal::tit_text2).at_least(10);
    s.field("sub_text2", &principal::sub_text2).at_least(10);
    s.field("texto_titulo", &principal::texto_titulo).with_component("text");
    s.field("texto_subtitulo", &principal::texto_subtitulo).with_component("text");
    s.field("texto_dia", &principal::texto_dia).with_component("text");
    s.field("texto_titcarta", &principal::texto_titcarta).with_component("text");
    s.field("texto_significado", &principal::texto_significado).with_component("text");
    s.field("carta_papiro", &principal::carta_papiro);
    s.field("carta_papiro2", &principal::carta_papiro2).with_component("mesh_holder");
    s.field("ncarta", &principal::ncarta);
    s.field("ncarta2", &principal::ncarta2);
    s.field("carta_base", &principal::carta_base);
    s.field("cartas", &principal::cartas).exactly(deck_size).with_component("carta");
    // One asset per language, indexed by idioma. Each needs a line for every card, and info_carta
    // reads fields up to index 7, hence eight.
    s.field("info_txt", &principal::info_txt).exactly(3).text_lines(deck_size, 8);
    s.field("centrox", &principal::centrox);
    s.field("centroz", &principal::centroz);
    s.field("distancia", &principal::distancia);
    s.field("angulo", &principal::angulo);
    s.field("division", &principal::division);
    s.field("rota", &principal::rota);
    s.field("mipos", &principal::mipos);
    s.field("mirot", &principal::mirot);
    s.field("escojido", &principal::escojido);
    s.field("idioma", &principal::idioma);
    s.field("max_cartas", &principal::max_cartas);
    s.field("carta_actual", &principal::carta_actual);
    s.field("corneta", &principal::corneta).with_component("image");
    s.field("reading_ended", &principal::reading_ended);
    s.field("texto_contador", &principal::texto_contador).with_component("text");
    // The click sound is an audio source on another object; the scene names that object.
    s.custom_field(
        "sonido",
        [](principal& p, const nlohmann::json& j, rt::FieldContext& ctx) {
            // Cleared first, so a null or a value of the wrong type leaves no object from an
            // earlier load behind.
            p.sonido_object_ = nullptr;
            // Null is accepted while reading; the check below is what reports a missing click
            // sound.
            if (j.is_null()) return;
            if (!j.is_string()) {
                ctx.issue(rt::LoadError::bad_field_type, "expected the path of an object with an audio_source");
                return;
            }
            p.sonido_object_ = ctx.resolve(j.get<std::string>());
        },
        [](const principal& p) -> nlohmann::json {
            // Writes the path form that the reader above accepts, so a saved value can be loaded
            // again.
            if (!p.sonido_object_) return nullptr;
            return p.sonido_object_->path();
        });

    s.check([](const principal& p, rt::CheckContext& ctx) {
        require_set(p.papiro, "papiro", ctx);
        require_set(p.panel_cruz, "panel_cruz", ctx);
        require_set(p.panel_pregunta, "panel_pregunta", ctx);
        require_set(p.panel_home, "panel_home", ctx);
        require_set(p.panel_video, "panel_video", ctx);
        require_set(p.carta_papiro, "carta_papiro", ctx);
        require_all_set(p.montos, "montos", ctx);
        require_all_set(p.cruz_posicion, "cruz_posicion", ctx);
        require_all_set(p.amor_posicion, "amor_posicion", ctx);
        require_all_set(p.sino_posicion, "sino_posicion", ctx);
        require_all_set(p.dia_posicion, "dia_posicion", ctx);
        require_all_set(p.cruz_posicion2, "cruz_posicion2", ctx);
        require_all_set(p.amor_posicion2, "amor_posicion2", ctx);
        require_all_set(p.sino_posicion2, "sino_posicion2", ctx);
        require_all_set(p.dia_posicion2, "dia_posicion2", ctx);
        // The component is looked up only when the object exists, so an unset reference gives one
        // issue and is never dereferenced.
        if (!p.sonido_object_) {
            ctx.issue(rt::LoadError::dangling_reference, "sonido", "no object set");
        } else if (!p.sonido_object_->get_component("audio_source")) {
            ctx.issue(rt::LoadError::missing_component, "sonido",
                      "\"" + p.sonido_object_->path() + "\" has no audio_source component");
        }
        // music_source looks on the table's own object, and gomusica calls play and stop on the
        // result without a null test.
        if (!p.object().get_component("audio_source"))
            ctx.issue(rt::LoadError::missing_component, "audio_source",
                      "the table object needs an audio_source for the music");
        // The sheet card takes a card's whole texture-coordinate array, so its mesh must have
        // the card mesh's layout.
        if (p.carta_papiro2 && !p.cartas.empty() && p.cartas[0]) {
            // Slot 0 stands for the whole deck in this comparison. Meshes without a name are
            // passed over; with both named, a sheet mesh of 4 coordinates against a card mesh of
            // 24 is refused.
            const auto* sheet = p.carta_papiro2->object().get_component<rt::MeshHolder>();
            const auto* first = p.cartas[0]->get_component<rt::MeshHolder>();
            if (sheet && first && !sheet->mesh_name().empty() && !first->mesh_name().empty() &&
                sheet->shared_mesh().uvs.size() != first->shared_mesh().uvs.size())
                ctx.issue(rt::LoadError::bad_content, "carta_papiro2",
                          "the sheet card's mesh needs as many texture coordinates as the card mesh");
        }
        // The card first in deck slot i must show face i, so that its text line (picked by the
        // slot, num2) and its face (num) are the same card.
        for (std::size_t i = 0; i < p.cartas.size(); ++i) {
            // Unset slots and objects without a carta are skipped here. The rule describes the
            // order in the scene file only: baraja permutes the array afterwards, and from then on
            // slot and face differ. For example, face 7 found in slot 5 is reported as needing
            // face 5.
            const carta* c = p.cartas[i] ? p.cartas[i]->get_component<carta>() : nullptr;
            if (c && c->num != static_cast<int>(i))
                ctx.issue(rt::LoadError::bad_content, "cartas[" + std::to_string(i) + "]",
                          "\"" + p.cartas[i]->path() + "\" has face " + std::to_string(c->num) + ", slot " +
                              std::to_string(i) + " needs face " + std::to_string(i));
        }
    });

    // Any number can arrive with a message that takes an int, so boton and info_carta must cope
    // with values outside their range. Internal steps such as start_up and spread_walk are left
    // out and can't be reached by message.
    s.message("privacidad", &principal::privacidad);
    s.message("gomusica", &principal::gomusica);
    s.message("mensaje", &principal::mensaje);
    s.message("go_home2", &principal::go_home2);
    s.message("go_home", &principal::go_home);
    s.message("cierra_paneles", &principal::cierra_paneles);
    s.message("idiomas", &principal::idiomas);
    s.message("boton", &principal::boton);
    s.message("go_pregunta", &principal::go_pregunta);
    s.message("go_error", &principal::go_error);
    s.message("go_video", &principal::go_video);
    s.message("sin_video", &principal::sin_video);
    s.message("hechizo", &principal::hechizo);
    s.message("cruz", &principal::cruz);
    s.message("amor", &principal::amor);
    s.message("sino", &principal::sino);
    s.message("dia", &principal::dia);
    s.message("interpretacion", &principal::interpretacion);
    s.message("interpretacion2", &principal::interpretacion2);
    s.message("sig_carta", &principal::sig_carta);
    s.message("sig_carta2", &principal::sig_carta2);
    s.message("baraja", &principal::baraja);
    s.message("recoje", &principal::recoje);
    s.message("montos3", &principal::montos3);
    s.message("escoje", &principal::escoje);
    s.message("info_carta", &principal::info_carta);
}

// Resolves the audio source once; click_sound and gomusica test the pointer before playing.
void principal::awake() { sonido = sonido_object_ ? sonido_object_->get_component<rt::AudioSource>() : nullptr; }

// For the card texts only the line count is written, which is enough to tell whether idiomas has
// loaded a language.
void principal::dump_state(nlohmann::json& out) const {
    out["musica"] = musica;
    out["trapo"] = trapo;
    out["respuesta"] = respuesta;
    out["array_s_size"] = array_s.size();
    out["clicable"] = clicable;
    out["muestro_video"] = muestro_video;
    out["espera_video"] = espera_video_;
}

// The index is a deck slot, not a face, and the two differ once the deck is shuffled. There is no
// bound test, so the caller must stay within 0 to 77.
carta& principal::card(std::size_t deck_index) const { return *cartas[deck_index]->get_component<carta>(); }

rt::Animator* principal::figure() const { return gitana->object().get_component<rt::Animator>(); }

rt::AudioSource* principal::music_source() const { return get_component<rt::AudioSource>(); }

// Click sounds have no setting of their own; they follow the music toggle.
void principal::click_sound() const {
    if (musica && sonido) sonido->play();
}

// Returns the address of the member itself, so no strings are copied. Callers must handle null,
// because idioma is also a scene field and can hold a value that idiomas would not choose.
const std::vector<std::string>* principal::menu_for(int language) const {
    switch (language) {
        case 0: return &menu0;
        case 1: return &menu1;
        case 2: return &menu2;
        default: return nullptr;
    }
}

// Converted on each call, so a change to mirot takes effect the next time a card is stacked.
glm::quat principal::stack_rotation() const { return rt::euler_to_quat(mirot); }

void principal::set_horn_alpha(float alpha) const {
    auto* horn = corneta->object().get_component<rt::Image>();
    horn->color.a = alpha;  // red, green and blue stay as they are
}

}  // namespace game
