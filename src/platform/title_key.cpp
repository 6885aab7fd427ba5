#include "platform/title_key.h"

namespace platform {

namespace {
constexpr std::array<char16_t, 2> kFolds[] = {
    {u'\u06CC', u'\u064A'},  // Persian yeh -> Arabic yeh
    {u'\u0649', u'\u064A'},  // alef maksura -> Arabic yeh
    {u'\u06A9', u'\u0643'},  // Persian kaf -> Arabic kaf
};

// Tab, line ends, no-break, en, em, thin, hair and narrow no-break spaces and the half-space.
// Each costs the SQL key one nested replace(), and the engine's parser takes some thirty nested
// calls at most: the rarer blanks come off the ends only (kTitleEnds).
constexpr char16_t kTitleBlanks[] = {
    u' ', u'\t', u'\n', u'\r', u'\u00A0', u'\u2002', u'\u2003', u'\u2009', u'\u200A', u'\u202F', u'\u200C',
};

// Every blank, the format characters (direction marks, embeddings and isolates, joiners, word
// joiner, byte-order mark, soft hyphen) and the tatweel.
constexpr char16_t kTitleEnds[] = {
    u' ', u'\v', u'\f', u'\u0085', u'\u1680', u'\u2000', u'\u2001', u'\u2004', u'\u2005', u'\u2006',
    u'\u2007', u'\u2008', u'\u2028', u'\u2029', u'\u205F', u'\u3000',
    u'\u200B', u'\u200D', u'\u200E', u'\u200F', u'\u061C', u'\u202A', u'\u202B', u'\u202C', u'\u202D',
    u'\u202E', u'\u2060', u'\u2061', u'\u2062', u'\u2063', u'\u2064', u'\u2066', u'\u2067', u'\u2068',
    u'\u2069', u'\uFEFF', u'\u00AD', u'\u0640',
};

bool among(std::span<const char16_t> set, QChar c)
{
    for (char16_t e : set)
        if (c.unicode() == e)
            return true;
    return false;
}
}  // namespace

namespace title_chars {
std::span<const std::array<char16_t, 2>> folds() { return kFolds; }
std::span<const char16_t> blanks() { return kTitleBlanks; }
std::span<const char16_t> ends() { return kTitleEnds; }
}  // namespace title_chars

QString foldLetters(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        for (const auto &f : kFolds)
            if (c.unicode() == f[0])
                c = QChar(f[1]);
    }
    return out;
}

QString titleText(const QString &text)
{
    // Read as clinic::titleTrimSql reads it: every blank a plain one, each run of them one, then
    // the ends taken off.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (among(kTitleBlanks, c)) {
            if (out.isEmpty() || out.back() != u' ')
                out += u' ';
        } else {
            out += c;
        }
    }
    qsizetype from = 0;
    qsizetype to = out.size();
    while (from < to && among(kTitleEnds, out[from]))
        ++from;
    while (to > from && among(kTitleEnds, out[to - 1]))
        --to;
    return from == 0 && to == out.size() ? out : out.mid(from, to - from);
}

QString titleKey(const QString &text) { return foldLetters(titleText(text)); }

}  // namespace platform
