/*
 * Edits a UTF-8 string through two byte offsets, caret and anchor, which are equal when nothing is
 * selected. Text enters through insert(), which cleans it, removes the selection and then applies
 * the character limit. Removals and moves step over whole characters, so both offsets stay on
 * character boundaries, which the substring calls rely on. markup() builds the display string from
 * the same state without changing it.
 */
#include "journal/text_editor.h"

#include <algorithm>

namespace game {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the valid UTF-8 character starting at `at`, or 0 when it is not one.
std::size_t char_length(std::string_view s, std::size_t at) {
    auto c = static_cast<unsigned char>(s[at]);
    // The lead byte's high bits give the length: 0xc3 shifted right by 5 is 6, so two bytes. A
    // continuation byte matches no case and gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if (!continuation(static_cast<unsigned char>(s[at + k]))) return 0;
    if (n == 2 && c < 0xc2) return 0;  // an overlong form
    return n;
}

std::size_t count_chars(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !continuation(static_cast<unsigned char>(c)); }));
}

}  // namespace

// Each "<" gains 23 characters of markup after it, so the result is for display and its offsets do
// not match the edited text.
std::string escape_markup(std::string_view text) {
    // A tag is read from "<" to the next ">"; an empty colour pair right after the user's "<"
    // ends that stretch at once, so the "<" and what follows it are drawn as typed.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '<') out += "<color=#000000></color>";
    }
    return out;
}

void TextEditor::set_text(std::string text) {
    text_.clear();
    caret_ = anchor_ = 0;
    composition_.clear();
    // Loaded text goes through insert() to meet the same cleaning and limit as typed text; the
    // state is cleared first so that the whole limit is available.
    insert(text);
    caret_ = anchor_ = 0;
}

std::string TextEditor::selected_text() const {
    auto [from, to] = std::minmax(anchor_, caret_);
    return text_.substr(from, to - from);
}

std::size_t TextEditor::char_count() const { return count_chars(text_); }

bool TextEditor::insert(std::string_view typed) {
    std::string clean;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t n = char_length(typed, i);
        if (n == 0) {
            ++i;  // not UTF-8: dropped
            continue;
        }
        char c = typed[i];
        if (n == 1 && c == '\r') {
            // CR LF and a lone CR both mean one line break.
            clean += '\n';
            i += (i + 1 < typed.size() && typed[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (n > 1 || c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) {
            if (static_cast<unsigned char>(c) != 0x7f) clean.append(typed.substr(i, n));
        }
        i += n;
    }
    // The selection goes before the room is measured, so its characters free space: with a limit
    // of 500, a full text and 3 characters selected, pasting 10 inserts the first 3.
    erase_selection();
    std::size_t room = max_chars_ > char_count() ? max_chars_ - char_count() : 0;
    std::size_t end = 0, taken = 0;
    while (end < clean.size() && taken < room) {
        // `clean` holds only characters that char_length() accepted, so the step is at least 1 and
        // the loop ends.
        end += char_length(clean, end);
        ++taken;
    }
    if (end == 0) return false;
    text_.insert(caret_, clean, 0, end);
    caret_ += end;
    anchor_ = caret_;
    return true;
}

void TextEditor::erase_selection() {
    auto [from, to] = std::minmax(anchor_, caret_);
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

void TextEditor::backspace() {
    if (has_selection()) return erase_selection();
    if (caret_ == 0) return;
    // Steps back one byte, then over continuation bytes: with the caret at 2 after a two-byte
    // character, `from` goes to 1, then 0, and both bytes are erased.
    std::size_t from = caret_ - 1;
    while (from > 0 && continuation(static_cast<unsigned char>(text_[from]))) --from;
    text_.erase(from, caret_ - from);
    caret_ = anchor_ = from;
}

void TextEditor::delete_forward() {
    if (has_selection()) return erase_selection();
    if (caret_ >= text_.size()) return;
    std::size_t n = std::max<std::size_t>(1, char_length(text_, caret_));
    text_.erase(caret_, n);
}

void TextEditor::place(std::size_t at, bool extend) {
    caret_ = at;
    if (!extend) anchor_ = at;
}

void TextEditor::move_left(bool extend) {
    // Without Shift a selection collapses to its left edge and the caret moves no further.
    if (has_selection() && !extend) return place(std::min(anchor_, caret_), false);
    std::size_t at = caret_;
    if (at > 0) --at;
    while (at > 0 && continuation(static_cast<unsigned char>(text_[at]))) --at;
    place(at, extend);
}

void TextEditor::move_right(bool extend) {
    if (has_selection() && !extend) return place(std::max(anchor_, caret_), false);
    std::size_t at = caret_;
    if (at < text_.size()) at += std::max<std::size_t>(1, char_length(text_, at));
    place(at, extend);
}

void TextEditor::move_home(bool extend) {
    // Searching from the byte before the caret ignores a line break right at the caret, which ends
    // the current line. At 0 the subtraction would wrap around and search the whole text, hence
    // the separate case.
    std::size_t line = caret_ == 0 ? std::string::npos : text_.rfind('\n', caret_ - 1);
    place(line == std::string::npos ? 0 : line + 1, extend);
}

void TextEditor::move_end(bool extend) {
    std::size_t line = text_.find('\n', caret_);
    place(line == std::string::npos ? text_.size() : line, extend);
}

void TextEditor::select_all() {
    anchor_ = 0;
    caret_ = text_.size();
}

std::string TextEditor::cut() {
    std::string taken = selected_text();
    erase_selection();
    return taken;
}

std::string TextEditor::markup(std::string_view caret_mark, std::string_view selection_color,
                               std::string_view composition_color) const {
    auto [from, to] = std::minmax(anchor_, caret_);
    std::string caret = std::string(caret_mark);
    if (!composition_.empty())
        caret += "<color=" + std::string(composition_color) + ">" + escape_markup(composition_) + "</color>";
    std::string out = escape_markup(std::string_view(text_).substr(0, from));
    if (caret_ == from) out += caret;
    if (to > from) {
        out += "<color=" + std::string(selection_color) + ">" +
               escape_markup(std::string_view(text_).substr(from, to - from)) + "</color>";
    }
    // The caret goes after the selection when it is at the right end. Without a selection both
    // ends are equal and the mark is already written, so the second condition prevents a
    // duplicate.
    if (caret_ == to && to > from) out += caret;
    out += escape_markup(std::string_view(text_).substr(to));
    return out;
}

}  // namespace game
