/*
 * Answers the duplicate-visit question with one database lookup and runs the required-field tests
 * of a save as data. Each RequiredField names a control, a test kind, the region count it needs
 * and the pieces of its message line. Tables are built from small builders and the shared runs
 * insuredPersonChecks and claimHeadChecks. requiredFieldFailures walks a table in order through a
 * FieldReader that the window fills, so no test touches a widget itself. The result is the heads
 * of the failed lines, in table order.
 */
#include "prescription_checks.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

#include "common/persian_date_check.h"
#include "common/text_services.h"
#include "prescription_store.h"

namespace prescription {

namespace {
QVariant numberParam(const QString& text)
{
    // LeadingNumber reads the key as the window's label holds it; per the header, an empty key
    // reads as 0.
    const double n = LeadingNumber(text.trimmed());
    // Whole values below 9e15 bind as 64-bit integers; that bound stays under 2^53, so the cast is
    // exact. For example "1234" binds the integer 1234, while "12.5" binds the double 12.5.
    if (n == std::trunc(n) && std::fabs(n) < 9.0e15)
        return QVariant(static_cast<qint64>(n));
    return QVariant(n);
}
}  // namespace

bool hasVisitOn(clinic::Connection& c, const QString& patientKey, const QString& visitDate)
{
    // No row gives an invalid value and a found row a valid one, so isValid answers the question;
    // LIMIT 1 stops at the first match.
    return c
        .scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE bimar_code = ? AND kh_visit_date = ? "
                               "LIMIT 1"),
                {numberParam(patientKey), visitDate.trimmed()})
        .isValid();
}

}  // namespace prescription

namespace prescription {

// A caption piece holds a label's name; its caption is read only when a failed line is built.
RequiredField::Piece caption(const char* label) { return {true, QLatin1String(label)}; }
RequiredField::Piece literal(const QString& text) { return {false, text}; }

using Test = RequiredField::Test;
using Needs = RequiredField::Needs;

RequiredField labelled(const char* control, Test test, const char* label)
{
    // A line of one piece: the caption of the named label.
    return {QLatin1String(control), test, {caption(label)}};
}

RequiredField kTotal(const char* control, int n, Needs needs)
{
    // For example kTotal("Text41", 2, TwoRegions) tests Text41 as text, with the line " مقدار K2
    // ".
    return {QLatin1String(control), Test::Text, {literal(QStringLiteral(" مقدار K%1 ").arg(n))}, needs};
}

QList<RequiredField> insuredPersonChecks()
{
    // Six tests; XPCombo2 is the only Insurer test, so every table that contains this run needs
    // FieldReader::namesInsurer.
    return {
        labelled("XPCombo1", Test::Text, "Label9"),
        labelled("XPCombo2", Test::Insurer, "Label10"),
        labelled("XPCombo9", Test::Text, "Label43"),
        labelled("XPCombo3", Test::Text, "Label11"),
        labelled("text8", Test::ValidityDate, "Label13"),
        labelled("Text9", Test::Text, "Label15"),
    };
}

QList<RequiredField> claimHeadChecks()
{
    // The six tests of the insured person, then four more: ten in all.
    return insuredPersonChecks() + QList<RequiredField>{
        labelled("Text14", Test::Text, "Label14"),
        labelled("XPCombo6", Test::Text, "Label22"),
        labelled("Text15", Test::Text, "Label22"),
        labelled("Text17", Test::Date, "Label26"),
    };
}

namespace {

// "<Label29> <Label60>  Kn  ": the services of list n.
RequiredField serviceList(int n, Needs needs)
{
    // For example serviceList(2, TwoRegions) tests ListBox2, and its line is Label29's caption, a
    // blank, Label60's caption, then "  K2  ".
    return {QStringLiteral("ListBox%1").arg(n), Test::List,
            {caption("Label29"), literal(QStringLiteral(" ")), caption("Label60"),
             literal(QStringLiteral("  K%1  ").arg(n))},
            needs};
}

// In the order the tests run.
const QList<RequiredField>& fullWindowChecks()
{
    // Built once, on the first call, and shared by requiredFieldFailures and requiredFieldCount;
    // Text25, the region count, is itself tested before the lists that depend on it.
    static const QList<RequiredField> checks = QList<RequiredField>{
        labelled("Text7", Test::Text, "Label12"),
        labelled("Text2", Test::Text, "Label3"),
        labelled("Text3", Test::Text, "Label4"),
        labelled("Text1", Test::Text, "Label2"),
    } + insuredPersonChecks() + QList<RequiredField>{
        labelled("Text12", Test::Text, "Label19"),
        labelled("XPCombo4", Test::Text, "Label16"),
        labelled("XPCombo5", Test::Text, "Label20"),
        labelled("Text10", Test::Text, "Label17"),
        labelled("Text11", Test::Text, "Label18"),
        labelled("Text14", Test::Text, "Label14"),
        labelled("XPCombo6", Test::Text, "Label22"),
        labelled("Text15", Test::Text, "Label22"),
        labelled("Text17", Test::Date, "Label26"),
        labelled("Text18", Test::Date, "Label27"),
        labelled("Text35", Test::Date, "Label50"),
        labelled("List1", Test::List, "Label25"),
        labelled("Text25", Test::Text, "Label34"),
        serviceList(1, Needs::Always),
        serviceList(2, Needs::TwoRegions),
        serviceList(3, Needs::ThreeRegions),
        serviceList(4, Needs::FourRegionsExactly),
        kTotal("Text34", 1, Needs::Always),
        kTotal("Text41", 2, Needs::TwoRegions),
        kTotal("Text36", 3, Needs::ThreeRegions),
        kTotal("Text42", 4, Needs::FourRegionsExactly),
        labelled("Text21", Test::Text, "Label30"),
        labelled("Text23", Test::Text, "Label32"),
        labelled("Text22", Test::Text, "Label31"),
        labelled("Text28", Test::Text, "Label45"),
        labelled("Text31", Test::Text, "Label46"),
        labelled("Text27", Test::Text, "Label36"),
        labelled("Text26", Test::Text, "Label33"),
    };
    return checks;
}

bool needed(Needs needs, double regions)
{
    // The region count comes from a box as a double. With 3 regions, TwoRegions and ThreeRegions
    // apply; with 5, FourRegionsExactly does not.
    switch (needs) {
    case Needs::Always:
        return true;
    case Needs::TwoRegions:
        return regions >= 2;
    case Needs::ThreeRegions:
        return regions >= 3;
    case Needs::FourRegionsExactly:
        return regions == 4;
    }
    // Only reached by a value outside the enum; such a test is treated as always needed.
    return true;
}

bool failed(const RequiredField& r, const FieldReader& read)
{
    switch (r.test) {
    case Test::Text:
        // A text of blanks only counts as missing.
        return read.text(r.control).trimmed().isEmpty();
    // A date that names no day (a blank mask, part of a date, "99/99/99") is not entered.
    case Test::Date:
        return !PersianDateNamesDay(read.text(r.control));
    case Test::ValidityDate:
        return !PersianLongDateNamesDay(read.text(r.control));
    case Test::List:
        return read.items(r.control) == 0;
    case Test::Insurer: {
        // Throws, not fails, when the reader has no insurer lookup, so such a table never passes
        // silently.
        if (!read.namesInsurer)
            throw std::logic_error("required fields: no insurer lookup");
        const QString title = read.text(r.control);
        // A blank title fails before the lookup is asked.
        return title.trimmed().isEmpty() || !read.namesInsurer(title);
    }
    }
    // Only reached by a value outside the enum; such a test never fails.
    return false;
}

QString lineHead(const RequiredField& r, const FieldReader& read)
{
    QString head;
    // Pieces are joined with no separator, so any spacing comes from the literal pieces.
    for (const RequiredField::Piece& p : r.line)
        head += p.caption ? read.caption(p.text) : p.text;
    return head;
}

}  // namespace

QStringList requiredFieldFailures(const QList<RequiredField>& checks, const FieldReader& read)
{
    QStringList heads;
    // Tests run in table order and each failure is kept, so the result lists every missing field,
    // not just the first.
    for (const RequiredField& r : checks) {
        // The region count is read afresh for each test that needs it.
        if (r.needs != Needs::Always
            && !needed(r.needs, read.number(QStringLiteral("Text25"))))
            continue;
        if (failed(r, read))
            heads << lineHead(r, read);
    }
    return heads;
}

QStringList requiredFieldFailures(const FieldReader& read)
{
    return requiredFieldFailures(fullWindowChecks(), read);
}

// The size of the shared static table; it matches the 38 the header names.
int requiredFieldCount() { return static_cast<int>(fullWindowChecks().size()); }

}  // namespace prescription
