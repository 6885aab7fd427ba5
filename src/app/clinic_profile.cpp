/*
 * Reads and writes the single clinic profile row of table sabetha. Also maps the centre-kind code
 * to and from its word, and times the fading "saved" notice. The load and save functions each open
 * their own Recordset on the table and touch only its first row. SavedNotice keeps a colour number
 * and a running flag: start resets both, and a timer calls tick until tick returns false.
 */
#include "clinic_profile.h"

#include "common/database.h"
#include "common/text_services.h"

namespace clinic {

namespace {
const QString kPhysician = QStringLiteral("پزشک");
const QString kDentist = QStringLiteral("دندانپزشک");
const QString kTable = QStringLiteral("sabetha");
}  // namespace

QString CentreKind::word(int code)
{
    switch (code) {
    case Physician: return kPhysician;
    case Dentist: return kDentist;
    default: return QString();
    }
}

int CentreKind::fromWord(const QString& word)
{
    // The word as a title compares: "پزشک" with a blank or a mark after it is still the word.
    const QString key = titleKey(word);
    // Both sides go through titleKey, so spacing or marks that titleKey drops don't stop a match.
    if (key == titleKey(kPhysician))
        return Physician;
    if (key == titleKey(kDentist))
        return Dentist;
    return None;
}

QString CentreKind::comboText(int code)
{
    // Any code other than 1 or 2, including negatives and Null read as 0, shows as "0".
    return (code == Physician || code == Dentist) ? QString::number(code) : QStringLiteral("0");
}

QString CentreKind::wordOnLeaving(const QString& comboText)
{
    // Only a leading 1 gives the physician word. "2", "0", or text with no number all give the
    // dentist word.
    return LeadingNumber(comboText) == 1 ? kPhysician : kDentist;
}

std::optional<ClinicProfile> loadClinicProfile(Connection& c)
{
    Recordset rs(c, kTable);
    // A count of zero or less (an empty table) gives no profile rather than an empty one.
    if (rs.recordCount() <= 0)
        return std::nullopt;
    rs.moveFirst();
    ClinicProfile p;
    p.markazName = rs.text(QStringLiteral("markaz_name"));
    p.coCode = rs.text(QStringLiteral("co_code"));
    const QVariant kind = rs.value(QStringLiteral("code_kind_markaz"));
    // A Null kind is read as None rather than converting through toInt.
    p.kind = kind.isNull() ? CentreKind::None : kind.toInt();
    p.fanniNezamCode = rs.text(QStringLiteral("fanni_nezam_code"));
    p.fanniMelli = rs.text(QStringLiteral("fanni_melli"));
    p.fanniName = rs.text(QStringLiteral("fanni_name"));
    p.fanniFamily = rs.text(QStringLiteral("fanni_family"));
    p.address = rs.text(QStringLiteral("address"));
    p.tel = rs.text(QStringLiteral("tel"));
    p.mob = rs.text(QStringLiteral("mob"));
    p.city = rs.text(QStringLiteral("city"));
    p.ostan = rs.text(QStringLiteral("ostan"));
    return p;
}

void saveClinicProfile(Connection& c, const ClinicProfile& p)
{
    Recordset rs(c, kTable);
    // There is at most one row to write: the first existing row is edited, otherwise one is added.
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        rs.edit();
    } else {
        rs.addNew();
    }
    // An empty box stores an empty text, not Null.
    auto text = [](const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    rs.setValue(QStringLiteral("markaz_name"), text(p.markazName));
    rs.setValue(QStringLiteral("co_code"), text(p.coCode));
    // The kind is stored as given, even if it is a code other than 0, 1 or 2.
    rs.setValue(QStringLiteral("code_kind_markaz"), p.kind);
    rs.setValue(QStringLiteral("fanni_nezam_code"), text(p.fanniNezamCode));
    rs.setValue(QStringLiteral("fanni_melli"), text(p.fanniMelli));
    rs.setValue(QStringLiteral("fanni_name"), text(p.fanniName));
    rs.setValue(QStringLiteral("fanni_family"), text(p.fanniFamily));
    rs.setValue(QStringLiteral("city"), text(p.city));
    rs.setValue(QStringLiteral("address"), text(p.address));
    rs.setValue(QStringLiteral("tel"), text(p.tel));
    rs.setValue(QStringLiteral("mob"), text(p.mob));
    rs.setValue(QStringLiteral("ostan"), text(p.ostan));
    rs.update();
}

void SavedNotice::start()
{
    // Restarting from the start colour lets a second save during the fade show the notice at full
    // strength again.
    m_colour = StartColour;
    m_running = true;
}

bool SavedNotice::tick()
{
    if (!m_running)
        return false;
    const qint32 next = m_colour + Step;
    // From 16761024 in steps of 4000, ticks 1 to 9 reach 16797024 and keep the notice shown. Tick
    // 10 would reach 16801024, which is not below 16800000, so it resets and stops.
    if (next < EndColour) {
        m_colour = next;
        return true;
    }
    m_colour = StartColour;
    m_running = false;
    return false;
}

QColor SavedNotice::toColor(qint32 number)
{
    // From tick 5 (16781024) on, the number exceeds 0xFFFFFF, so those steps are drawn white.
    if (number < 0 || number > 0xFFFFFF)
        return QColor(255, 255, 255);
    // The lowest byte is red and the highest is blue: 16761024 is 0xFFC0C0, giving red C0, green
    // C0 and blue FF.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

}  // namespace clinic
