#pragma once
// `principal`: the table controller of the main scene.
//
// One instance sits on the table object, beside the ad controller and the music source. It holds
// all state of the table and runs it through timed tasks: the start-up, the home fan, the deal,
// the four spreads and the reading sequence, the spell ritual. Its operations are split over
// several source files, one per concern:
//   table_startup.cpp  start-up task, go_home, go_home2, cierra_paneles, baraja, the keys
//   reading_sheet.cpp  idiomas, mensaje, info_carta (languages and the reading sheet)
//   dealing.cpp        recoje, montos3, escoje
//   spreads.cpp        cruz, amor, sino, dia, interpretacion(2), sig_carta(2)
//   spell_music_privacy.cpp  go_pregunta, go_error, go_video, hechizo, gomusica, privacidad
//   home_buttons.cpp   boton (what each home-screen control does)
//   principal.cpp      the scene schema (fields, messages, checks) and the dump state
//
// Fields the scene sets are public and named as the scene files name them; the schema declares the
// sizes the table needs (78 cards, 9 labels, 3 piles, 15 menu entries...) so a scene that breaks
// them is refused at load instead of failing in the middle of a reading.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "cards/table_flags.h"
#include "reading/spread.h"
#include "runtime/data/assets.h"
#include "runtime/schema/component_schema.h"

namespace rt {
class Animator;
class AudioSource;
}  // namespace rt

namespace game {

class carta;

class principal : public rt::Component, public table_flags {
public:
    static void describe(rt::ComponentSchema<principal>& s);

    // --- Fields (public: the scene sets them; private: the table's own state) --------------------

    /// Object whose particle effect plays during the spell ritual.
    rt::Transform* fx = nullptr;
    /// The fortune-teller figure; carries the animator every clip change goes to.
    rt::Transform* gitana = nullptr;
    /// Text elements: 0..7 the home-screen labels, 8 the offer panel's message.
    std::vector<rt::Transform*> boton_text;
    /// The last home-screen code pressed (`HomeButton`); 0..3 are the `Spread` being read.
    int num_interpretacion = 0;
    rt::Transform* papiro = nullptr;          // the reading sheet
    rt::Transform* panel_cruz = nullptr;      // shown together with the sheet
    rt::Transform* panel_pregunta = nullptr;  // question prompt
    rt::Transform* panel_home = nullptr;
    rt::Transform* panel_video = nullptr;  // spell offer
    rt::Transform* pregunta = nullptr;     // text of the question prompt
    /// The cards of the current spread in layout order (entries 0..N-1 written per reading).
    std::vector<rt::SceneObject*> cartas_cruz;
    /// Layout poses of the four spreads (10, 3, 1 and 1 entries used).
    std::vector<rt::Transform*> cruz_posicion, amor_posicion, sino_posicion, dia_posicion;
    /// Where a card is laid aside after it has been read.
    std::vector<rt::Transform*> cruz_posicion2, amor_posicion2, sino_posicion2, dia_posicion2;
    rt::Transform* centro_mesa = nullptr;  // kept for the scene; nothing reads it
    /// The three pile markers.
    std::vector<rt::Transform*> montos;
    /// Interface strings in Spanish, English and French (15 entries used each).
    std::vector<std::string> menu0, menu1, menu2;
    /// Titles and subtitles of the cross spread's positions, per language (10 entries used).
    std::vector<std::string> tit_text0, sub_text0, tit_text1, sub_text1, tit_text2, sub_text2;
    /// Text elements of the reading sheet.
    rt::Transform* texto_titulo = nullptr;
    rt::Transform* texto_subtitulo = nullptr;
    rt::Transform* texto_dia = nullptr;
    rt::Transform* texto_titcarta = nullptr;
    rt::Transform* texto_significado = nullptr;
    /// The two poses of a card at the sheet; `carta_papiro2` also carries the sheet card's mesh.
    rt::Transform* carta_papiro = nullptr;
    rt::Transform* carta_papiro2 = nullptr;
    /// Position, within the spread, of the card being read.
    int ncarta = 0;
    int ncarta2 = 0;                        // kept for the scene; nothing reads it
    rt::SceneObject* carta_base = nullptr;  // kept for the scene; nothing reads it
    /// The deck array: exactly 78 card objects, permuted in place by `baraja`.
    std::vector<rt::SceneObject*> cartas;
    /// Card-text assets for Spanish, English and French.
    std::vector<rt::TextAsset> info_txt;

private:
    /// Lines of the current language's card-text asset.
    std::vector<std::string> array_s;

public:
    /// Centre (x, z) and radius of the home fan, the angle of the pose assigned last, the angle
    /// between neighbouring poses and the angle of pose 0 (radians).
    int centrox = 0;
    float centroz = 0.78f;
    float distancia = 0.4f;
    float angulo = 0.0f;
    float division = 0.08055366f;  // the 32-bit float nearest to 2 pi / 78
    float rota = 0.0f;
    /// The deck stack: position and Euler angles (degrees), recorded at start-up.
    glm::vec3 mipos{0.0f};
    glm::vec3 mirot{0.0f};
    /// The pile the user chose, 0..2.
    int escojido = 0;
    /// Language: 0 Spanish, 1 English, 2 French.
    int idioma = 0;
    /// Cards of the chosen spread: 10, 3, 1, 1.
    int max_cartas = 0;
    /// Face index (`carta::num`) of the card on the reading sheet.
    int carta_actual = 0;
    /// The horn icon of the music toggle (image alpha 0.7 with music on, 0.3 off).
    rt::Transform* corneta = nullptr;
    /// The click sound. Set from the scene as the path of an object with an audio_source.
    rt::AudioSource* sonido = nullptr;
    /// Calls made when a reading has reached its last card and the table goes home (the journal
    /// records it). Not made for a reading left midway.
    rt::EventHook reading_ended;
    /// Optional text element that shows where a reading of several cards is ("3 / 10"); empty
    /// for a one-card reading. Null: no counter.
    rt::Transform* texto_contador = nullptr;

private:
    /// Yes/no answer field of the last yes/no card put on the sheet.
    std::string respuesta;
    /// Music and click sounds are on.
    bool musica = false;
    std::vector<rt::SceneObject*> _cartas;  // a second card list of the table's design; nothing reads it
    /// The home fan is being laid out; a second `go_home` meanwhile does nothing.
    bool trapo = false;

public:
    // `clicable` and `muestro_video` are the static flags inherited from `table_flags`.

    // --- Operations ---------------------------------------------------------------------------------

    /// Per-frame keys: escape quits, "a" asks for the screen capture "Screenshot.png".
    void update() override;
    /// Opens the privacy-policy page and loads the consent scene "GDPR".
    void privacidad();
    /// Starts the start-up task (numbering, shuffle, texts, stacking, music, home fan, "Init").
    void start() override;
    /// Toggles the music, stores "musica", dims or brightens the horn.
    void gomusica();
    /// Shows the question prompt for the current spread.
    void mensaje();
    /// Starts `go_home` as a task of this component.
    void go_home2();
    /// Lays out the home fan and opens the home panel; does nothing while a fan is being laid.
    rt::Task go_home();
    /// Hides panel_cruz, panel_pregunta, panel_home and panel_video, in that order.
    void cierra_paneles();
    /// Chooses the language from the device, loads its card texts and labels the home screen.
    void idiomas();
    /// The home-screen dispatch: 0..3 start a reading, 4 the offer, 5 the video, 6 the fan.
    void boton(int num);
    void go_pregunta();
    void go_error();
    void go_video();
    /// Bound to the ad controller's closed and failed-to-show hooks: when the spell video the
    /// user asked for ends without a reward, the offer panel comes back with the error text.
    void sin_video();
    /// The spell ritual: ten seconds of prayer and particles, then the fan and "pide_publi".
    rt::Task hechizo();
    rt::Task cruz();
    rt::Task amor();
    rt::Task sino();
    rt::Task dia();
    /// Brings the card at spread position `num` to the sheet and shows the sheet.
    rt::Task interpretacion(int num);
    /// Fills the sheet for deck slot `num` without showing or moving anything.
    void interpretacion2(int num);
    /// The user's next action while a sheet is shown.
    void sig_carta();
    rt::Task sig_carta2();
    /// 1000 random swaps of the deck array (2000 draws from the shared generator).
    void baraja();
    rt::Task recoje();
    rt::Task montos3();
    rt::Task escoje(int num);
    /// Fills the reading sheet for card-text line `n` and the current spread; shows nothing.
    void info_carta(int n);

    void awake() override;
    void dump_state(nlohmann::json& out) const override;
    /// The yes/no answer field of the last yes/no card put on the sheet (what the gesture read).
    const std::string& yes_no_answer() const { return respuesta; }

    /// Cards per spread, indexed by the spread index.
    static constexpr int cards_per_spread[spread_count] = {10, 3, 1, 1};
    /// Cards in the deck array, card-text lines per language.
    static constexpr int deck_size = 78;
    /// Height between two layers of the deck stack and of the piles.
    static constexpr float layer_height = 0.0003f;

private:
    rt::Task start_up();
    /// The walk shared by the four spread tasks: the first `count` cards of the chosen pile go
    /// to `poses`, the rest back onto the deck stack; then the first card is read.
    rt::Task spread_walk(int count, std::vector<rt::Transform*> principal::*poses);

    carta& card(std::size_t deck_index) const;
    rt::Animator* figure() const;
    rt::AudioSource* music_source() const;
    /// Plays the click sound when music is on.
    void click_sound() const;
    /// The string table of language `idioma`, or null outside 0..2.
    const std::vector<std::string>* menu_for(int language) const;
    /// The Euler angles of the deck stack as a rotation.
    glm::quat stack_rotation() const;
    void set_horn_alpha(float alpha) const;
    /// Brings the user back to the error panel once the asked-for video ends without a spell.
    rt::Task sin_video_next_frame();
    /// Watches a spell video the user is waiting for: when no full-screen ad shows for
    /// `video_grace_seconds` and no spell has begun, nothing is coming and the user goes back.
    rt::Task vigila_video();
    /// The user accepted the spell offer and waits for its video: no spell has begun since and
    /// no panel has been shown instead.
    bool espera_video_ = false;

    rt::SceneObject* sonido_object_ = nullptr;  // the object the scene named for `sonido`
};

}  // namespace game
