#pragma once
// Text as clerks copy it from Persian documents, web pages, spreadsheet cells and messaging
// apps, or type it on the Persian keyboard (Persian and Arabic-Indic digits, U+066B, U+066C,
// U+060C, direction marks, blanks of every width, line ends, a word, a unit or a time after
// it), and the value each kind of box holds of it: the table the box walks (the box's text,
// and the row the window stores) share. Typed key by key, pasted, dropped or committed by an
// input method, a content gives every box the same value, or every way leaves the box as it was.

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace box_contents {

inline const QString RLM = QStringLiteral("\u200F"), LRM = QStringLiteral("\u200E"), ALM = QStringLiteral("\u061C");

// A content and the value each kind of box holds of it: a date in "##/##/##" and in
// "####/##/##", a number (a count, measure or share: it keeps its number before a word), a
// code, a time in "##:##", a line, an amount (a money box: a number with at most the rial unit
// after it; "=": as `number`). Empty: the box keeps what it held (refused). "-": no value of
// that kind is meant: the box walk only asks that every way agrees, the stored walk does not
// try it. "?": refused or a number, as the number reader decides; every way agrees.
// `stored`: a value a window saves (an impossible date is refused).
struct Content {
    const char* name;
    QString arriving;
    QString shortDate, longDate, number, code;
    QString time = QStringLiteral("-");
    QString line = QStringLiteral("-");
    QString amount = QStringLiteral("=");
    bool stored = true;
};

// What a money box holds of a content.
inline QString amountOf(const Content& c)
{
    return c.amount == QLatin1String("=") ? c.number : c.amount;
}

// Text typed key by key: a line end is the Enter key, which is no part of the value (it moves
// on or finds): the keys typed are the text's first line.
inline QString typedKeys(const QString& arriving)
{
    const qsizetype end = arriving.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? arriving : arriving.left(end);
}

inline QList<Content> contents()
{
    const QString u = QString();  // unchanged
    const QString no = QStringLiteral("-");
    return {
        {"persian digits", "۱۴۰۵/۰۹/۲۴", "05/09/24", "1405/09/24", no, no},
        {"persian digits, a number", "۱۲۶۰۰۰۰", no, no, "1260000", "1260000"},
        {"arabic-indic digits", "١٤٠٥/٠٩/٢٤", "05/09/24", "1405/09/24", no, no},
        {"arabic-indic digits, a number", "١٢٦٠٠٠٠", no, no, "1260000", "1260000"},
        {"the persian decimal point", "۳٫۵", no, no, "3.5", no},
        {"RLM before", RLM + "۱۴۰۵/۰۹/۲۴", "05/09/24", "1405/09/24", no, no},
        {"RLM before a number", RLM + "5551002", no, no, "5551002", "5551002"},
        {"LRM around", LRM + "1405/09/02" + LRM, "05/09/02", "1405/09/02", no, no},
        {"LRM around a number", LRM + "5551002" + LRM, no, no, "5551002", "5551002"},
        {"ALM", "1405" + ALM + "/09/02", "05/09/02", "1405/09/02", no, no},
        {"blanks around the parts", " 1405 / 09 / 02 ", "05/09/02", "1405/09/02", no, no},
        {"blanks between the parts", "1405 09 30", "05/09/30", "1405/09/30", no, no},
        {"blanks around a number", "  5551002 ", no, no, "5551002", "5551002"},
        {"a trailing CR LF", "1405/09/02\r\n", "05/09/02", "1405/09/02", no, no},
        {"a number's trailing CR LF", "5551002\r\n", no, no, "5551002", "5551002"},
        {"a number's trailing LF", "1001\n", no, no, "1001", "1001"},
        {"a trailing word", "۱۴۰۵/۰۹/۰۲ ش", "05/09/02", "1405/09/02", no, no},
        {"a trailing time", "1405/09/02 10:30", "05/09/02", "1405/09/02", no, no, "10:30"},
        {"a number's trailing word", "5551002 ريال", no, no, "5551002", "5551002"},
        {"eight digits", "14050902", "05/09/02", "1405/09/02", no, no},
        {"eight digits of a later day", "14050924", "05/09/24", "1405/09/24", no, no},
        {"a two-digit year", "05 09 02", "05/09/02", u, no, no},
        {"an impossible date", "1405/13/45", "05/13/45", "1405/13/45", no, no, no, no, no, false},
        {"a time alone", "10:30", u, u, u, no, "10:30"},
        {"a time of one-digit hours", "9:30", u, u, no, no, "09:30"},
        {"a time in persian digits", "۰۹:۳۰", u, u, no, no, "09:30"},
        {"grouped thousands", "1,260,000", no, no, "1260000", no, u},
        {"a small number grouped", "1,250", no, no, "1250", no, u},
        {"persian groups and rials", "۱٬۲۶۰٬۰۰۰ ریال", no, no, "1260000", no, u},
        {"groups parted by the arabic comma", "۱۵۰،۰۰۰", no, no, "150000", no, u},
        {"the rial glued", "441,000ریال", no, no, "441000", no, u},
        {"a word that scales it", "۱۵۰ هزار تومان", no, no, u, no, u},
        {"a thousand", "۱۵۰ هزار", no, no, u, no, u},
        {"a million in persian spelling", "۲ ملیون", no, no, u, no, u},
        {"tomans abbreviated", "۱۵۰ ت", no, no, "150", no, u, no, u},
        {"groups parted by blanks", "1 260 000", no, no, u, no, u},
        {"the persian thousands separator before one digit", "۷۲٬۵", no, no, u, no, u},
        {"a no-break blank before a word", "5551002\u00A0ش", no, no, "5551002", "5551002", u, no, u},
        {"a thin blank before a word", "5551002\u2009ش", no, no, "5551002", "5551002", u, no, u},
        {"a no-break blank before a date's word", "1405/09/02\u00A0ش", "05/09/02", "1405/09/02", no, no, u},
        {"the solar-year suffix", "۱۴۰۵/۰۹/۰۲ ه.ش", "05/09/02", "1405/09/02", no, no, u},
        {"the solar-year suffix glued", "۱۴۰۵/۰۹/۰۲ه.ش", "05/09/02", "1405/09/02", no, no, u},
        {"a gregorian date", "2026-12-16", u, u, no, no, u},
        {"a name with direction marks at its ends", RLM + "حسین‌زاده" + RLM, no, no, no, no, no, "حسین‌زاده"},
        {"a copied line's CR LF", "کريمي\r\n", no, no, no, no, no, "کريمي"},
    };
}

}  // namespace box_contents
