/*
 * Builds the reception window's key routes and its required-field checks, each a function-local
 * list made once on its first call and returned by reference after that. keyRoutes gives each box
 * the box that Enter or the arrows move to forward and back, and any step to run on the way.
 * requiredFields puts the shared claim-head checks first and adds the reception's own checks after
 * them. The second and third service lists and K totals are required only for two or three
 * regions. requiredFieldFailures and requiredFieldCount both read that same list.
 */
#include "reception_rules.h"

#include "common/text_services.h"
#include "entry/entry_support.h"

#include <cmath>

namespace reception {

using entry::FieldAction;
using entry::KeyRoute;

const QList<KeyRoute>& keyRoutes()
{
    static const QList<KeyRoute> routes = [] {
        // Every route goes through this helper, so each one has false in its fourth field and Move
        // as its action unless another action is given.
        auto r = [](const char* box, const char* forward, const char* back,
                    FieldAction action = FieldAction::Move) {
            return KeyRoute{QLatin1String(box), QLatin1String(forward), QLatin1String(back), false,
                            action};
        };
        QList<KeyRoute> l;
        l << r("Text7", "Text2", "");
        l << r("Text2", "Text3", "Text7");
        l << r("Text3", "XPCombo2", "Text2");
        // Forward: the fund box when it is enabled, else the booklet kind.
        l << r("XPCombo2", "XPCombo3", "Text3", FieldAction::InsurerCommit);
        l << r("XPCombo9", "XPCombo3", "XPCombo2");
        l << r("XPCombo3", "text8", "XPCombo9");
        l << r("text8", "Text14", "XPCombo3");
        l << r("Text14", "XPCombo1", "text8");
        l << r("XPCombo1", "Text9", "Text14");
        l << r("Text9", "Text10", "XPCombo1");
        l << r("Text10", "Text11", "Text9");
        l << r("Text11", "Text17", "Text10");
        l << r("Text17", "Text15", "Text11");
        l << r("Text15", "XPCombo6", "Text17");
        l << r("XPCombo6", "Text18", "Text15");
        // Leaving the first-session date forward runs the first-session check before the focus
        // reaches the region box.
        l << r("Text18", "XPCombo7", "XPCombo6", FieldAction::FirstSessionCheck);
        l << r("XPCombo7", "", "Text18", FieldAction::RegionBox);
        // Text34 moves forward to Command22, list 2's copy button. Text41 and Text36 move back to
        // their own group's copy control, Command22 or Combo1.
        l << r("Text34", "Command22", "XPCombo7");
        l << r("Text41", "Command20", "Command22");
        l << r("Text36", "Command24", "Combo1");
        l << r("Text4", "Text5", "text8");
        l << r("Text5", "Command14", "Text4");
        return l;
    }();
    return routes;
}

namespace {

using prescription::RequiredField;
using prescription::caption;
using prescription::labelled;
using prescription::literal;
using Test = RequiredField::Test;
using Needs = RequiredField::Needs;

RequiredField fixed(const char* control, Test test, const QString& text, Needs needs = Needs::Always)
{
    return {QLatin1String(control), test, {literal(text)}, needs};
}

// Label29's caption, " براي " (two blanks before it on line 14), the list's K name and one
// more blank.
RequiredField serviceList(int n, Needs needs)
{
    // List 1 gets two leading blanks and the others get one. For n = 2 the literal is " براي " + "
    // K2 " + " ", which gives " براي  K2  ".
    const QString before = n == 1 ? QStringLiteral("  براي ") : QStringLiteral(" براي ");
    return {QStringLiteral("ListBox%1").arg(n), Test::List,
            {caption("Label29"), literal(before + QStringLiteral(" K%1 ").arg(n) + QLatin1Char(' '))}, needs};
}

}  // namespace

const QList<RequiredField>& requiredFields()
{
    // The claim-head checks come first, so their failures are listed before this window's own.
    static const QList<RequiredField> checks = prescription::claimHeadChecks() + QList<RequiredField>{
        fixed("Text18", Test::Date, QStringLiteral("شروع خدمت")),
        labelled("List1", Test::List, "Label25"),
        labelled("Text25", Test::Text, "Label34"),
        serviceList(1, Needs::Always),
        serviceList(2, Needs::TwoRegions),
        serviceList(3, Needs::ThreeRegions),
        fixed("Text34", Test::Text, QStringLiteral(" مقدار K1 ")),
        fixed("Text41", Test::Text, QStringLiteral(" مقدار K2 "), Needs::TwoRegions),
        fixed("Text36", Test::Text, QStringLiteral(" مقدار K3 "), Needs::ThreeRegions),
        labelled("Text21", Test::Text, "Label30"),
        labelled("Text23", Test::Text, "Label32"),
        labelled("Text26", Test::Text, "Label33"),
    };
    return checks;
}

QStringList requiredFieldFailures(const prescription::FieldReader& read)
{
    return prescription::requiredFieldFailures(requiredFields(), read);
}

// The count includes the shared claim-head checks as well as the reception's own.
int requiredFieldCount() { return static_cast<int>(requiredFields().size()); }

std::optional<qint64> nextFileNumber(clinic::Connection& c)
{
    // The file number's leading whole number: the integer part of the number it starts with.
    const std::optional<double> largest = entry::largestFileNumber(c);
    if (!largest)
        return std::nullopt;
    // The fraction is dropped before adding one. A largest file number of 1234.7 gives 1235, and
    // no file number at all gives nullopt.
    return static_cast<qint64>(std::trunc(*largest)) + 1;
}

QString historyNeedsBooklet()
{
    return QStringLiteral("شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد");
}

}  // namespace reception
