#pragma once
// The title key's characters and its reading of a text: what every title compares by. Here so
// that a widget (an editable combo finding the item a typed title names) reads a title as the
// finds do; clinic::titleKey is this, and clinic::titleKeySql builds its SQL from these tables.

#include <QString>

#include <array>
#include <span>

namespace platform {

namespace title_chars {
// Each pair: the letter form a comparison folds away and the one it becomes (Persian yeh,
// alef maksura, Persian kaf).
std::span<const std::array<char16_t, 2>> folds();
// The blanks a title holds inside as copied text brings them, and the half-space: inside a
// title each run of them compares as one plain blank.
std::span<const char16_t> blanks();
// What comes off either end: every blank, the format characters and the tatweel.
std::span<const char16_t> ends();
}  // namespace title_chars

// The yeh and kaf forms folded (title_chars::folds); nothing else changes.
QString foldLetters(const QString &text);
// The blanks inside one plain blank a run, the ends taken off (title_chars::blanks, ends).
QString titleText(const QString &text);
// titleText with the letters folded: what a title compares by.
QString titleKey(const QString &text);

}  // namespace platform
