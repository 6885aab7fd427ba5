/*
 * Required-field checks for the compact claim window. requiredFields() builds, once, the shared
 * head checks followed by this window's dates, lists, service lists and K totals. Lists and totals
 * for regions 2 and 3 are needed only when two or three regions are in use. olderCheck() runs a
 * separate fixed table of 17 tests through a FieldReader and collects the failing test numbers
 * with their whole messages. olderCheckText() and olderCheckCount() turn those findings into the
 * window's text.
 */
#include "claim_checks.h"

#include "common/persian_date_check.h"

#include "common/text_services.h"

namespace compact {

using prescription::caption;
using prescription::kTotal;
using prescription::labelled;
using prescription::literal;
using prescription::RequiredField;
using Test = RequiredField::Test;
using Needs = RequiredField::Needs;

namespace {

// "<Label29><for> Kn  ": the services of list n ("  براي " for list 1, " براي " after).
RequiredField serviceList(int n, const QString& forWord, Needs needs)
{
    // The message parts are Label29's caption, the joining word, " Kn " and a trailing blank. Only
    // list 1 uses the joining word with two leading blanks.
    return {QStringLiteral("ListBox%1").arg(n), Test::List,
            {caption("Label29"), literal(forWord), literal(QStringLiteral(" K%1 ").arg(n)),
             literal(QStringLiteral(" "))},
            needs};
}

}  // namespace

const QList<RequiredField>& requiredFields()
{
    // The list is built on the first call and kept, so every caller gets a reference to the same
    // list.
    static const QList<RequiredField> checks = prescription::claimHeadChecks() + QList<RequiredField>{
        labelled("Text18", Test::Date, "Label27"),
        labelled("Text35", Test::Date, "Label50"),
        labelled("List1", Test::List, "Label25"),
        labelled("Text25", Test::Text, "Label34"),
        serviceList(1, QStringLiteral("  براي "), Needs::Always),
        serviceList(2, QStringLiteral(" براي "), Needs::TwoRegions),
        serviceList(3, QStringLiteral(" براي "), Needs::ThreeRegions),
        kTotal("Text34", 1, Needs::Always),
        kTotal("Text41", 2, Needs::TwoRegions),
        kTotal("Text36", 3, Needs::ThreeRegions),
        labelled("Text21", Test::Text, "Label30"),
        labelled("Text23", Test::Text, "Label32"),
        labelled("Text22", Test::Text, "Label31"),
        labelled("Text28", Test::Text, "Label45"),
        labelled("Text31", Test::Text, "Label46"),
        labelled("Text26", Test::Text, "Label33"),
    };
    return checks;
}

OlderCheck olderCheck(const prescription::FieldReader& read)
{
    enum Kind { Blank, Zero, EmptyDate, NoItems };
    struct Test {
        const char* control;
        Kind kind;
        const char* label;    // nullptr: the message is `text` alone
        const char* text;
    };
    static const Test tests[] = {
        {"XPCombo2", Blank, nullptr, "نوع بيمه بدرستي انتخاب نشده است"},
        {"XPCombo9", Blank, nullptr, "نوع صندوق بيمه بدرستي انتخاب نشده است"},
        {"XPCombo3", Blank, nullptr, "نوع دفترچه  بدرستي انتخاب نشده است"},
        {"Text7", Blank, "Label12", " بدرستي انتخاب نشده است"},
        {"text8", Blank, "Label13", " بدرستي انتخاب نشده است"},
        {"Text9", Blank, "Label15", " بدرستي انتخاب نشده است"},
        {"Text14", Blank, "Label14", "  بدرستي انتخاب نشده است"},
        {"Text15", Zero, "Label22", "  بدرستي انتخاب نشده است"},
        {"Text17", EmptyDate, "Label26", "  بدرستي انتخاب نشده است"},
        {"Text18", EmptyDate, "Label27", "  بدرستي انتخاب نشده است"},
        {"Text21", Blank, "Label30", " بدرستي انتخاب نشده است"},
        {"Text22", Blank, "Label31", " بدرستي انتخاب نشده است"},
        {"Text23", Blank, "Label32", " بدرستي انتخاب نشده است"},
        {"List1", NoItems, "Label25", " بدرستي انتخاب نشده است"},
        {"Text25", Blank, "Label34", " بدرستي انتخاب نشده است"},
        {"Text26", Blank, "Label33", " بدرستي انتخاب نشده است"},
        {"ListBox1", NoItems, "Label29", "  تکميل نشده است"},
    };
    OlderCheck out;
    int number = 0;
    for (const Test& t : tests) {
        // number is raised before the test runs, so it is always the test's 1-based position in
        // the table, whether or not it fails. olderCheckText treats numbers 1 and 2 apart from the
        // rest.
        ++number;
        const QString control = QLatin1String(t.control);
        bool failed = false;
        switch (t.kind) {
        case Blank:
            failed = read.text(control).trimmed().isEmpty();
            break;
        case Zero:
            failed = read.number(control) == 0;
            break;
        case EmptyDate:
            failed = !PersianDateNamesDay(read.text(control));
            break;
        case NoItems:
            failed = read.items(control) == 0;
            break;
        }
        if (!failed)
            continue;
        out.failed << number;
        const QString text = QString::fromUtf8(t.text);
        // With a label, the message is the label's caption followed by the fixed text; without
        // one, the text stands alone.
        out.messages << (t.label ? read.caption(QLatin1String(t.label)) + text : text);
    }
    return out;
}

QString olderCheckText(const QString& before, const OlderCheck& check)
{
    QString text = before;
    for (int i = 0; i < check.failed.size(); ++i) {
        // For example, starting from "X", failures {1, 3} give "m1\r\nm3\r\n", because test 1
        // discards what was there. Failures {3} alone give "Xm3\r\n".
        if (check.failed[i] <= 2)
            text = check.messages[i];
        else
            text += check.messages[i];
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString olderCheckCount(int count)
{
    // A non-negative count gets a leading blank, so 0 gives " 0". A negative count is written
    // bare, as "-2".
    return count >= 0 ? QStringLiteral(" %1").arg(count) : QString::number(count);
}

}  // namespace compact
