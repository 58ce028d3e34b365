// Languages and the reading sheet: idiomas, mensaje, info_carta.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cards/carta.h"
#include "platform/device/device_services.h"
#include "reading/card_texts.h"
#include "reading/principal.h"
#include "reading/sheet_layout.h"
#include "reading/spread.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/text.h"
#include "runtime/core/log.h"

namespace game {
namespace {

// The search resumes after the inserted text. That matters here because the replacement "\n · "
// itself contains " · "; resuming at the same place would never end. For example, "a · b · c"
// becomes three lines, the last two starting with a bullet. The text searched for must not be
// empty, since it would match again at every step.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The element must be set and carry a Text component; neither is tested.
void set_text(rt::Transform* element, const std::string& text) {
    element->object().get_component<rt::Text>()->text = text;
}

// Each heading already ends with the first bullet, so only the separators between later key
// phrases still need a line break.
struct LoveTexts {
    const char* heading;  // in front of the key interpretations
    const char* titles[3];
    const char* sentences[3];
};

// Indexed by language: Spanish, English, French. The headings differ on purpose: the French one
// has a single line break before its first bullet.
const LoveTexts love_texts[3] = {
    {"Interretaciones Clave:\n\n · ",
     {"Pasado", "Presente", "Futuro"},
     {"Esta carta muestra situaciones y eventos del pasado que están influyendo en tu vida sentimental y "
      "relaciones.",
      "Esta carta nos da una idea de cómo es tu situación actual.",
      "Esta carta revela tu posible futuro si continuas por el mismo camino."}},
    {"Key Interpretations:\n\n · ",
     {"Past", "Present", "Future"},
     {"This card reveals situations and events in the past that are influencing your love and relationships",
      "This gives you insight into your present situation.",
      "This card reveals a possible future if you continue on your current path"}},
    {"Interprétations clées:\n · ",
     {"Passé", "Présent", "Futur"},
     {"Influences ou évènements récente passés à l\u2019origine de votre situation actuelle",
      "Influences immédiates, cette carte révèle la nature des obstacles qui se dressent devant vous.",
      "Cette carte révèle la réponse définitive à votre question, et révèle une nouvelle influence qui sera "
      "très prochainement visible dans votre vie."}},
};

// Guards both indexes into love_texts; every function that reads the table asks here first.
bool known_love_place(int language, int position) {
    return language >= 0 && language <= 2 && position >= 0 && position <= 2;
}

}  // namespace

// Returns the address of one of the caller's vectors, so the arguments must outlive the result;
// temporaries would leave it dangling.
const std::vector<std::string>* per_language(int language, const std::vector<std::string>& es,
                                             const std::vector<std::string>& en, const std::vector<std::string>& fr) {
    switch (language) {
        case 0: return &es;
        case 1: return &en;
        case 2: return &fr;
        default: return nullptr;
    }
}

// The scene check guarantees the sizes the readings use; this keeps a stray message from
// reading past the end.
const std::string& table_entry(const std::vector<std::string>* table, std::size_t k) {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    // A negative number cast to size_t becomes huge and fails the size test, so it also yields the
    // empty string.
    return table && k < table->size() ? (*table)[k] : empty;
}

// Keeps empty parts: n separators always give n + 1 parts. "a@@b" gives "a", "" and "b", and empty
// text gives one empty part. An asset of 78 lines with a closing line break therefore gives 79
// parts, the last one empty.
std::vector<std::string> split_text(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(begin));
            return parts;
        }
        parts.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

std::vector<std::string> card_fields(std::string_view asset_text, int face) {
    std::vector<std::string> lines = split_text(asset_text, '\n');
    std::vector<std::string> f;
    if (face >= 0 && static_cast<std::size_t>(face) < lines.size())
        f = split_text(lines[static_cast<std::size_t>(face)], '@');
    // Only ever lengthens the list. An unknown face gives eight empty strings, so callers can read
    // fields 0 to 7 without testing.
    f.resize(std::max<std::size_t>(f.size(), 8));
    return f;
}

std::string love_title(int language, int position) {
    return known_love_place(language, position) ? love_texts[language].titles[position] : "";
}

std::string love_sentence(int language, int position) {
    return known_love_place(language, position) ? love_texts[language].sentences[position] : "";
}

// Field 1 holds the key phrases and fields 3 to 5 the meanings for past, present and future, so
// six fields are needed. In English at position 1, with field 1 as "x · y", the result is field 4,
// a blank line, the heading, a blank line, then " · x" and " · y" on lines of their own.
std::string love_meaning(const std::vector<std::string>& fields, int language, int position) {
    if (!known_love_place(language, position) || fields.size() < 6) return {};
    std::string keys = love_texts[language].heading + replace_all(fields[1], " · ", "\n · ");
    return fields[3 + static_cast<std::size_t>(position)] + "\n\n" + keys;
}

// Takes the heading from the caller and adds the first bullet itself, unlike the headings in
// love_texts. The language plays no part in the result; 0 is passed only so that the position is
// tested.
std::string love_meaning_under(const std::vector<std::string>& fields, int position, const std::string& heading) {
    if (!known_love_place(0, position) || fields.size() < 6) return {};
    return fields[3 + static_cast<std::size_t>(position)] + "\n\n" + heading + "\n\n · " +
           replace_all(fields[1], " · ", "\n · ");
}

void principal::idiomas() {
    // English is the fallback: only the exact codes below change it, so any other language reads
    // in English.
    idioma = 1;
    std::string language = platform::device(engine()).system_language();
    if (language == "es") idioma = 0;
    if (language == "en") idioma = 1;
    if (language == "fr") idioma = 2;

    // info_carta reads from this list, so idiomas must run first; until then the list is empty and
    // each request is logged and refused.
    array_s = split_text(info_txt[static_cast<std::size_t>(idioma)].text, '\n');

    const std::vector<std::string>* t = menu_for(idioma);
    for (std::size_t k = 0; k < 4; ++k) set_text(boton_text[k], table_entry(t, k));
    // Labels 4 to 7 come from entries 9 to 12, because entries 4 to 8 belong to the question
    // prompt.
    for (std::size_t k = 4; k < 8; ++k) set_text(boton_text[k], table_entry(t, k + 5));
}

void principal::mensaje() {
    // Must come before the prompt is shown, since cierra_paneles hides panel_pregunta as well.
    cierra_paneles();
    panel_pregunta->object().set_active(true);
    const std::vector<std::string>* t = menu_for(idioma);
    // Spreads 0 to 3 pick entries 4 to 7; the yes/no spread, 2, shows entry 6 with entry 8 on the
    // line below.
    set_text(pregunta, table_entry(t, static_cast<std::size_t>(num_interpretacion + 4)) + "\n" + table_entry(t, 8));
}

// n selects only the text. The picture comes from carta_actual, the position from ncarta and the
// layout from num_interpretacion, so the caller must set all three beforehand.
void principal::info_carta(int n) {
    // Refused before anything is written, so the sheet keeps its previous contents.
    if (n < 0 || static_cast<std::size_t>(n) >= array_s.size()) {
        rt::log_error("[principal] info_carta: no card-text line " + std::to_string(n));
        return;
    }
    std::vector<std::string> f = split_text(array_s[static_cast<std::size_t>(n)], '@');
    // Lines 0..77 have eight fields (checked at load); anything else reads as empty fields.
    f.resize(std::max<std::size_t>(f.size(), 8));

    // The sheet card shows the face of the card being read: its whole texture-coordinate array
    // goes into the sheet card's own mesh instance, never into the shared mesh.
    for (rt::SceneObject* o : cartas) {
        // The deck is shuffled, so the face has to be searched for; slot carta_actual would
        // usually hold another card. With no match the sheet card keeps its picture.
        const carta* c = o->get_component<carta>();
        if (c->num != carta_actual) continue;
        auto* from = o->get_component<rt::MeshHolder>();
        auto* to = carta_papiro2->object().get_component<rt::MeshHolder>();
        to->set_uvs(from->uvs());
        break;
    }
    // The sheet shows that face sharp, drawn on its own over the parchment.
    if (auto* layout = panel_cruz ? panel_cruz->object().get_component<SheetLayout>() : nullptr)
        layout->show_face(carta_actual);

    const std::vector<std::string>* t = menu_for(idioma);
    auto k = static_cast<std::size_t>(ncarta);
    // boton stores every code it receives, so values that name no spread can arrive here and fall
    // to the default.
    switch (static_cast<Spread>(num_interpretacion)) {
        case Spread::cross: {
            set_text(texto_titulo, table_entry(per_language(idioma, tit_text0, tit_text1, tit_text2), k));
            set_text(texto_subtitulo, table_entry(per_language(idioma, sub_text0, sub_text1, sub_text2), k));
            set_text(texto_dia, "");
            set_text(texto_titcarta, f[0]);
            set_text(texto_significado, f[2]);
            break;
        }
        case Spread::love: {
            set_text(texto_dia, "");
            set_text(texto_titcarta, f[0]);
            // Outside the known places the title, subtitle and meaning keep their earlier text;
            // only the day line and card name have changed by then.
            if (ncarta < 0 || ncarta > 2 || idioma < 0 || idioma > 2) break;
            set_text(texto_titulo, love_title(idioma, ncarta));
            set_text(texto_subtitulo, love_sentence(idioma, ncarta));
            set_text(texto_significado, love_meaning(f, idioma, ncarta));
            break;
        }
        case Spread::yes_no:
            set_text(texto_titulo, "");
            set_text(texto_subtitulo, "");
            // The spread's name goes on the day line here, while title and subtitle are emptied so
            // that nothing from an earlier reading remains.
            set_text(texto_dia, table_entry(t, 2));
            set_text(texto_titcarta, f[0]);
            set_text(texto_significado, f[6]);
            // Kept beyond this call because yes_no_answer hands it out later; the other spreads
            // leave it untouched.
            respuesta = f[7];
            break;
        case Spread::day:
            set_text(texto_titulo, table_entry(t, 3));
            set_text(texto_subtitulo, "");
            // The date is asked for whenever the sheet is filled, not stored with the reading.
            set_text(texto_dia, platform::device(engine()).long_date_now());
            set_text(texto_titcarta, f[0]);
            set_text(texto_significado, f[2]);
            break;
        default: break;  // only the sheet card's picture changes
    }
}

}  // namespace game
