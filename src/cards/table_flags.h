#pragma once
// The table's two static flags. They belong to the table controller `principal`, which inherits
// them (so the rest of the game reads `game::principal::clicable` and
// `game::principal::muestro_video`); they sit here so that the tap relay `click` can read
// `clicable` without the cards room depending on the reading room.
//
// Statics outlive scenes: both flags are false when the app loads and keep their values when the
// main scene is left and entered again; the table's start-up clears them.

namespace game {

struct table_flags {
    /// Pile taps are accepted: set when the deal ends, cleared by the pile choice and at start-up.
    static inline bool clicable = false;
    /// The spell video was asked for and no spell has started since (the ad controller reads it).
    static inline bool muestro_video = false;
};

}  // namespace game
