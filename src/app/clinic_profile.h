#pragma once
// The clinic's own data, the one row of table sabetha, and the rules of its window that
// need no widgets: the centre-kind code and word, and the fading "saved" notice.

#include <QColor>
#include <QString>
#include <optional>

namespace clinic {

class Connection;

// The centre kind stored in sabetha.code_kind_markaz.
namespace CentreKind {
const int None = 0;
const int Physician = 1;  // "پزشک"
const int Dentist = 2;    // "دندانپزشک"

// The word of a code; empty for any code but 1 and 2.
QString word(int code);
// The code of a word: 1 or 2 for their words as titles compare (clinic::titleKey), 0 for
// anything else.
int fromWord(const QString& word);
// What the code box shows for a stored code: "1", "2", or "0" for anything else.
QString comboText(int code);
// The word shown when the code box is left: "پزشک" when the number in its text is 1,
// "دندانپزشک" for any other number (a text that is no number counts as 0).
QString wordOnLeaving(const QString& comboText);
}  // namespace CentreKind

// Every field of the row, texts as stored (Null reads as empty).
struct ClinicProfile {
    QString markazName;     // markaz_name
    QString coCode;         // co_code
    int kind = CentreKind::None;  // code_kind_markaz (Null reads as 0)
    QString fanniNezamCode; // fanni_nezam_code
    QString fanniMelli;     // fanni_melli
    QString fanniName;      // fanni_name
    QString fanniFamily;    // fanni_family
    QString address;        // address
    QString tel;            // tel
    QString mob;            // mob
    QString city;           // city
    QString ostan;          // ostan
};

// The first row in the table's order, or nothing when the table is empty.
std::optional<ClinicProfile> loadClinicProfile(Connection& c);
// Overwrites the first row, or adds the row when the table is empty; other rows stay as they
// are. Texts are stored as given (not trimmed). Throws DbError.
void saveClinicProfile(Connection& c, const ClinicProfile& profile);

// The notice shown after a save: it starts at one light colour, lightens by a fixed step at
// every tick of a 100 ms timer and goes away at the tenth tick. Colours are numbers in the
// window system's order (0x00BBGGRR).
class SavedNotice {
public:
    static const qint32 StartColour = 16761024;  // blue FF, green C0, red C0
    static const qint32 Step = 4000;
    static const qint32 EndColour = 16800000;    // reaching it ends the notice

    // Shows the notice from the start colour; a save while it runs starts it again.
    void start();
    // One tick. Returns true while the notice stays shown (and colour() is its new colour).
    bool tick();

    bool running() const { return m_running; }
    qint32 colourNumber() const { return m_colour; }
    // The colour to draw with: the number as a colour; numbers above the largest 24-bit
    // colour are drawn as white, the last step of the fade.
    static QColor toColor(qint32 number);

private:
    qint32 m_colour = StartColour;
    bool m_running = false;
};

}  // namespace clinic
