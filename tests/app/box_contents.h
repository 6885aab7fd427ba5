#pragma once
// Text as clerks copy it from Persian documents, web pages, spreadsheet cells and messaging
// apps (Persian and Arabic-Indic digits, U+066B, direction marks, blanks of every width, line
// ends, a word or a time after it), and the value each kind of box holds of it: the table the
// box walks (the box's text, and the row the window stores) share.

#include <QList>
#include <QString>

namespace box_contents {

inline const QString RLM = QStringLiteral("\u200F"), LRM = QStringLiteral("\u200E"), ALM = QStringLiteral("\u061C");

// A content and the value each kind of box holds of it: a date in "##/##/##" and in
// "####/##/##", a number, a code, a time in "##:##", a line. Empty: the box keeps what it held.
// "-": not tried there. `typed`: typed key by key it gives the same (a line end is a key, not
// text), but for a number box, which then holds `typedNumber` ("~": no number, the keys stay
// and read as none). `stored`: a value a window saves (an impossible date is refused).
struct Content {
    const char* name;
    QString arriving;
    QString shortDate, longDate, number, code;
    QString time = QStringLiteral("-");
    bool typed = false;
    QString line = QStringLiteral("-");
    QString typedNumber = QString();
    bool stored = true;
};

inline QList<Content> contents()
{
    const QString u = QString();  // unchanged
    const QString no = QStringLiteral("-");
    return {
        {"persian digits", "۱۴۰۵/۰۹/۲۴", "05/09/24", "1405/09/24", no, no},
        {"persian digits, a number", "۱۲۶۰۰۰۰", no, no, "1260000", "1260000", no, true},
        {"arabic-indic digits", "١٤٠٥/٠٩/٢٤", "05/09/24", "1405/09/24", no, no},
        {"arabic-indic digits, a number", "١٢٦٠٠٠٠", no, no, "1260000", "1260000"},
        {"the persian decimal point", "۳٫۵", no, no, "3.5", no},
        {"RLM before", RLM + "۱۴۰۵/۰۹/۲۴", "05/09/24", "1405/09/24", no, no},
        {"RLM before a number", RLM + "5551002", no, no, "5551002", "5551002", no, true},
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
        {"a number's trailing word", "5551002 ريال", no, no, "5551002", "5551002", no, true},
        {"eight digits", "14050902", "05/09/02", "1405/09/02", no, no},
        {"a two-digit year", "05 09 02", "05/09/02", u, no, no},
        {"an impossible date", "1405/13/45", "05/13/45", "1405/13/45", no, no, no, false, no, u, false},
        {"a time alone", "10:30", u, u, u, no, "10:30"},
        {"a time of one-digit hours", "9:30", u, u, no, no, "09:30"},
        {"a time in persian digits", "۰۹:۳۰", u, u, no, no, "09:30"},
        {"grouped thousands", "1,260,000", no, no, "1260000", no, u, true},
        {"a small number grouped", "1,250", no, no, "1250", no, u, true},
        {"persian groups and rials", "۱٬۲۶۰٬۰۰۰ ریال", no, no, "1260000", no, u, true},
        {"a word that scales it", "۱۵۰ هزار تومان", no, no, u, no, u, true, no, QStringLiteral("~")},
        {"a no-break blank before a word", "5551002\u00A0ش", no, no, "5551002", "5551002", u, true},
        {"a thin blank before a word", "5551002\u2009ش", no, no, "5551002", "5551002", u, true},
        {"a no-break blank before a date's word", "1405/09/02\u00A0ش", "05/09/02", "1405/09/02", no, no, u},
        {"the solar-year suffix", "۱۴۰۵/۰۹/۰۲ ه.ش", "05/09/02", "1405/09/02", no, no, u},
        {"a gregorian date", "2026-12-16", u, u, no, no, u},
        {"a name with direction marks at its ends", RLM + "حسین‌زاده" + RLM, no, no, no, no, no, true, "حسین‌زاده"},
        {"a copied line's CR LF", "کريمي\r\n", no, no, no, no, no, false, "کريمي"},
    };
}

}  // namespace box_contents
