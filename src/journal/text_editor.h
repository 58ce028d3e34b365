#pragma once
// A few lines of text being edited: the text (UTF-8), a caret and a selection, as a text box
// keeps them. Every position is a byte offset on a character boundary; the operations are the
// ones people expect of a text box (typing replaces the selection, Backspace and Delete take the
// selection or one character, arrows move or, with Shift, extend, Home and End go to the line's
// ends, Ctrl+A selects all). A limit on the number of characters holds for every way in (typing,
// pasting): what does not fit is dropped whole characters at a time.
//
// An input method's text being composed (a dead key's accent, an IME's candidate) is kept apart
// as `composition` until it is committed as typed text; it counts for nothing until then.

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class TextEditor {
public:
    explicit TextEditor(std::size_t max_chars = 500) : max_chars_(max_chars) {}

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }
    /// The selected bytes run from min(anchor, caret) to max(anchor, caret).
    std::size_t anchor() const { return anchor_; }
    bool has_selection() const { return anchor_ != caret_; }
    std::string selected_text() const;
    std::size_t char_count() const;
    std::size_t max_chars() const { return max_chars_; }

    /// Types `typed` at the caret over the selection; line breaks are kept, other control
    /// characters and invalid UTF-8 dropped. False when nothing of it fitted.
    bool insert(std::string_view typed);
    void backspace();
    void delete_forward();
    void move_left(bool extend);
    void move_right(bool extend);
    void move_home(bool extend);
    void move_end(bool extend);
    void select_all();
    /// Removes the selection and returns it (the text a cut puts on the clipboard).
    std::string cut();

    void set_composition(std::string text) { composition_ = std::move(text); }
    const std::string& composition() const { return composition_; }

    /// The text as rich-text markup for a text element: `caret_mark` at the caret with the
    /// composition after it, the selection in `selection_color` and the composition in
    /// `composition_color` (both "#RRGGBB"); anything of the user's that looks like a tag is
    /// drawn as it was typed.
    std::string markup(std::string_view caret_mark, std::string_view selection_color,
                       std::string_view composition_color) const;

private:
    void erase_selection();
    void place(std::size_t at, bool extend);

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::string composition_;
    std::size_t max_chars_;
};

/// `text` with each "<" made literal for a rich-text element (it shows as typed).
std::string escape_markup(std::string_view text);

}  // namespace game
