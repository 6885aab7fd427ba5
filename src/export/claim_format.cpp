/*
 * Turns stored database values into the text of claim lines. Each value passes through a form
 * function: number text, compact date or as stored. Each of these yields nothing for a null value
 * or for text holding a control character. phLine and mhLine pass those results to a LineBuilder,
 * which gives up the whole line as soon as one value is missing. Header lines take their values
 * directly and return a plain QString, and format characters at a value's ends are dropped before
 * writing while blanks stay.
 */
#include "export/claim_format.h"

#include <cmath>

#include "common/text_services.h"

namespace claims {

namespace {

// Bool counts as a number type, so a stored true reads as 1 and false as 0 in readNumber and
// asStored; every other type, text included, goes through the text checks.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString withoutEndFormatCharacters(const QString& text)
{
    // A character counts as removable when it is Unicode Cf or whitespace; each scan stops at the
    // first character that is neither.
    auto formatOrBlank = [](QChar c) { return c.category() == QChar::Other_Format || c.isSpace(); };
    qsizetype start = 0;
    while (start < text.size() && formatOrBlank(text.at(start)))
        ++start;
    qsizetype end = text.size();
    while (end > start && formatOrBlank(text.at(end - 1)))
        --end;
    if (start == 0 && end == text.size())
        return text;  // nearly every value: as stored
    QString out;
    out.reserve(text.size());
    // Only blanks survive from the end regions; format characters inside the kept middle stay as
    // stored.
    auto keepBlanks = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (text.at(i).category() != QChar::Other_Format)
                out += text.at(i);
    };
    keepBlanks(0, start);
    out += QStringView(text).mid(start, end - start);
    keepBlanks(end, text.size());
    return out;
}

bool holdsControl(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

bool holdsControl(const QVariant& value)
{
    // Null and number types never count, so a number value never fails this check; anything else
    // is checked through its text form.
    return !value.isNull() && !isNumberType(value) && holdsControl(value.toString());
}

QString numberText(double value)
{
    // Whole numbers (nearly every value of a claim) need no decimal formatting.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fractions, and whole values of 1e15 or more, go through NumberText; only the zero before the
    // point is then cut: "0.5" loses index 0 to give ".5", "-0.25" loses index 1 to give "-.25".
    QString text = NumberText(value);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

bool readNumber(const QVariant& value, double* number)
{
    if (value.isNull())
        return false;
    // Numeric types skip the text rules; a NaN or infinite double is refused.
    if (isNumberType(value)) {
        *number = value.toDouble();
        return std::isfinite(*number);
    }
    // Optional sign, digits with at most one point, at least one digit; blanks around it.
    const QString text = withoutEndFormatCharacters(value.toString()).trimmed();
    // Trace: " 07 " trims to "07", passes the scan and reads as 7; "1.2.3" fails at its second
    // point, "-" or "." alone fails for want of a digit, and "1e3" fails on the letter.
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    if (!digit)
        return false;
    bool ok = false;
    *number = text.toDouble(&ok);
    return ok && std::isfinite(*number);
}

std::optional<QString> numberText(const QVariant& value)
{
    double n = 0;
    // holdsControl runs first, so a text number carrying a control character is refused even
    // though trimmed() in readNumber would have removed it.
    if (holdsControl(value) || !readNumber(value, &n))
        return std::nullopt;
    return numberText(n);
}

std::optional<QString> compactDate(const QVariant& date)
{
    if (date.isNull() || holdsControl(date))
        return std::nullopt;
    const QString d = withoutEndFormatCharacters(date.toString());
    // Takes characters 0-1, 3-4 and 6-7, skipping the separators without checking them: "03/07/15"
    // gives "030715"; a shorter text gives a shorter result.
    return d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2);
}

std::optional<QString> asStored(const QVariant& value)
{
    if (value.isNull() || holdsControl(value))
        return std::nullopt;
    // Number types are written in number text, so a stored 12.0 becomes "12"; a text keeps its
    // content and its outer blanks.
    if (isNumberType(value))
        return numberText(value.toDouble());
    return withoutEndFormatCharacters(value.toString());
}

QString element(const char* tag, const QString& value)
{
    const QString t = QString::fromLatin1(tag);
    // The value is inserted as it is; none of its characters are escaped.
    return QLatin1Char('<') + t + QLatin1Char('>') + value + QStringLiteral("</") + t + QLatin1Char('>');
}

double roundHalfEven(double value)
{
    // Trace: 2.5 has floor 2 and diff .5, 2 is even, so 2; -2.5 has floor -3 and fmod -1, so -2;
    // 2.6 has diff above .5, so 3.
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

namespace {

// Appends elements while every value is there.
class LineBuilder {
public:
    void add(const char* tag, const std::optional<QString>& value)
    {
        // After the first missing value nothing more is appended, and the line stays refused
        // whatever later values hold.
        if (!value)
            m_missing = true;
        else if (!m_missing)
            m_line += element(tag, *value);
    }
    std::optional<QString> result() const
    {
        if (m_missing)
            return std::nullopt;
        return m_line;
    }
    // Raw text is appended even after a value went missing; result() still yields nothing then.
    void raw(const char* text) { m_line += QLatin1String(text); }

private:
    QString m_line;
    bool m_missing = false;
};

QString sexValue(const QVariant& sex)
{
    double n = 0;
    // Only a value that reads as the number 0 gives "0"; null, any other number and any non-number
    // text give "1", so GR never makes the PH line missing.
    return readNumber(sex, &n) && n == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

}  // namespace

std::optional<QString> phLine(const PrescriptionValues& v)
{
    LineBuilder b;
    // The tags are written in this order; the integer sequence goes through the double form, so 3
    // gives "3".
    b.add("SQ", numberText(double(v.sequence)));
    b.add("ND", compactDate(v.visitDate));
    b.add("RD", compactDate(v.firstDate));
    b.add("LD", compactDate(v.lastDate));
    b.add("VD", asStored(v.bookletValidity));
    b.add("PT", numberText(v.insurerCode));
    b.add("SN", asStored(v.bookletNumber));
    b.add("GR", sexValue(v.sex));
    b.add("RN", numberText(v.bookletPage));
    b.add("PG", numberText(v.physicianGroup));
    b.add("PC", asStored(v.councilNumber));
    b.add("DD", numberText(v.diagnosis));
    b.add("PP", numberText(v.fullPrice));
    b.add("IS", numberText(v.insurerPrice));
    b.add("PS", numberText(v.patientPrice));
    return b.result();
}

std::optional<QString> mhLine(const WorkRow& row)
{
    LineBuilder b;
    b.raw("<MH>");
    // The MH wrapper is raw text around the values; tedad_fizio is written twice, as NG and as MD.
    b.add("MG", asStored(row.int_code));
    b.add("OZ", numberText(row.ozvcode));
    b.add("NG", numberText(row.tedad_fizio));
    b.add("NA", numberText(row.nahie));
    const std::optional<QString> fc = asStored(row.fizio_nezam);
    // FC is trimmed after asStored, so unlike other as-stored values its blanks are dropped; a
    // missing value still makes the line missing.
    b.add("FC", fc ? std::optional<QString>(fc->trimmed()) : std::nullopt);
    b.add("TK", numberText(row.anjam_code));
    b.add("MD", numberText(row.tedad_fizio));
    b.add("MP", numberText(row.full_p));
    b.add("MI", numberText(row.bim_p));
    b.add("MS", numberText(row.sick_p));
    b.raw("</MH>");
    return b.result();
}

QString dcLine(const QString& clinicCodeAtInsurer)
{
    return element("DC", withoutEndFormatCharacters(clinicCodeAtInsurer));
}
QString dnLine(const QString& centreName) { return element("DN", withoutEndFormatCharacters(centreName)); }
QString rcLine(qint64 count) { return element("RC", numberText(double(count))); }
QString fdLine(const QString& firstDay) { return element("FD", *compactDate(firstDay)); }
QString tdLine(const QString& lastDay) { return element("TD", *compactDate(lastDay)); }
QString crLine(const QString& clinicCode) { return element("CR", withoutEndFormatCharacters(clinicCode)); }

}  // namespace claims
