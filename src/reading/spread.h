#pragma once
// The four readings and the home screen's codes, numbered as the scene numbers them: a home
// control sends `boton` with its code, the table keeps the chosen reading in
// `num_interpretacion`, and the journal stores it with each entry.

namespace game {

/// The readings, by the number the scene and the journal use.
enum class Spread : int { cross = 0, love = 1, yes_no = 2, day = 3 };
inline constexpr int spread_count = 4;

/// True for a number that names a reading (0..3).
constexpr bool is_spread(int n) { return n >= 0 && n < spread_count; }

/// What each home-screen control sends with `boton`; the first four choose a reading.
enum class HomeButton : int {
    cross = 0,
    love = 1,
    yes_no = 2,
    day = 3,
    spell_offer = 4,  // the spell's question panel
    watch_video = 5,  // the spell panel's accept: the rewarded video
    back_home = 6,    // a panel's close: back to the home screen
};

}  // namespace game
