#pragma once
// The claim files' character set: the Windows Arabic code page (1256), one byte per character,
// from a table of our own. Persian yeh is written as the Arabic yeh the insurers' systems
// expect, Persian and Arabic-Indic digits as ASCII digits; any other character without a byte
// is refused, never replaced.

#include <QByteArray>
#include <QString>

namespace claims {

struct Encoded {
    QByteArray bytes;
    // Position in the text of the first character that has no byte (-1 when every one has).
    int unmapped = -1;
    bool ok() const { return unmapped < 0; }
};

Encoded encodeCp1256(const QString& text);

// Byte of one character, or -1 when code page 1256 has none for it (after the yeh and digit
// foldings).
int cp1256Byte(char32_t c);

}  // namespace claims
