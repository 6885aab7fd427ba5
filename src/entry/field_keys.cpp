/*
 * Holds the prescription window's key map as plain data. keyDirection turns a Qt key into forward,
 * back or escape; keyRoutes builds, once, the table of where each box sends the focus and which
 * step it runs; keyRoute finds a box's row by object name. sortsBefore compares masked date texts
 * for the session checks, and the remaining functions give the warning texts those checks and the
 * visit check show.
 */
#include "field_keys.h"

#include <Qt>

namespace entry {

KeyDirection keyDirection(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Left:
        return KeyDirection::Forward;
    case Qt::Key_Up:
    case Qt::Key_Right:
        return KeyDirection::Back;
    case Qt::Key_Escape:
        return KeyDirection::Escape;
    default:
        return KeyDirection::None;
    }
}

const QList<KeyRoute>& keyRoutes()
{
    // The table is built on the first call and kept, so the pointers keyRoute returns into it stay
    // valid for the life of the program.
    static const QList<KeyRoute> routes = [] {
        // Every route made by this helper lets the arrows move as well as Enter.
        auto r = [](const char* box, const char* forward, const char* back,
                    FieldAction action = FieldAction::Move) {
            return KeyRoute{QLatin1String(box), QLatin1String(forward), QLatin1String(back), false,
                            action};
        };
        QList<KeyRoute> l;
        // Patient.
        l << r("Text7", "Text1", "");
        // Only Enter leaves the file box forward; with no back target, the arrows keep their
        // ordinary effect there.
        l << KeyRoute{QStringLiteral("Text1"), QStringLiteral("Text2"), QString(), true};
        l << r("Text2", "Text3", "Text1");
        // The back keys of Text3 and Text38 keep the focus where it is.
        l << r("Text3", "Text6", "Text3");
        l << r("Text6", "XPCombo1", "Text3");
        l << r("XPCombo1", "XPCombo2", "Text6");
        l << r("XPCombo2", "text8", "Text5", FieldAction::InsurerCommit);
        l << r("XPCombo9", "XPCombo3", "XPCombo2");
        l << r("XPCombo3", "text8", "XPCombo9");
        l << r("text8", "Text4", "XPCombo3");
        l << r("Text4", "Text5", "text8");
        l << r("Text5", "Text40", "Text4");
        l << r("Text40", "Text39", "Text5");
        l << r("Text39", "Text38", "Text40");
        l << r("Text38", "Text37", "Text38");
        // Back from the address skips the mobile.
        l << r("Text37", "Text9", "Text39");
        // Physician.
        l << r("Text9", "XPCombo4", "Text37");
        l << r("XPCombo4", "Text10", "Text9");
        l << r("Text10", "Text11", "XPCombo4");
        l << r("Text11", "Text12", "Text10");
        l << r("Text12", "XPCombo5", "Text11");
        l << r("XPCombo5", "Text13", "Text12");
        l << r("Text13", "Text14", "XPCombo5");
        // Prescription.
        l << r("Text14", "Text15", "Text13");
        l << r("Text15", "XPCombo6", "Text14");
        l << r("XPCombo6", "text16", "Text15");
        l << r("text16", "Text17", "XPCombo6");
        l << r("Text17", "Text18", "text16");
        l << r("Text18", "Text35", "Text17", FieldAction::FirstSessionCheck);
        l << r("Text35", "XPCombo7", "Text18", FieldAction::LastSessionCheck);
        // With no forward target, the region box relies on its RegionBox step for Enter.
        l << r("XPCombo7", "", "Text35", FieldAction::RegionBox);
        l << r("Text34", "Command22", "XPCombo7");
        return l;
    }();
    return routes;
}

const KeyRoute* keyRoute(const QString& box) { return keyRoute(keyRoutes(), box); }

const KeyRoute* keyRoute(const QList<KeyRoute>& routes, const QString& box)
{
    // The first row with exactly this name wins; a name missing from the list gives nullptr.
    for (const KeyRoute& r : routes)
        if (r.box == box)
            return &r;
    return nullptr;
}

bool sortsBefore(const QString& date, const QString& notBefore)
{
    // An ordinal compare of code units: "01/0_/__" against "01/02/03" meets '_' against '2' at the
    // fifth character, and '_' sorts after the digit, so a half-typed date is not before.
    return QString::compare(date, notBefore, Qt::CaseSensitive) < 0;
}

QString firstSessionWarning()
{
    return QStringLiteral("تاريخ اولين جلسه قبل از تاريخ ويزيت پزشک وارد شده است");
}

QString lastSessionWarning()
{
    return QStringLiteral("تاريخ آخرين جلسه  قبل از تاريخ اولين جلسه، وارد شده است");
}

QString warningTitle() { return QStringLiteral("هشدار"); }

QString duplicateVisitWarning()
{
    return QStringLiteral("براي اين بيمار نسخه اي با همين تاريخ ويزيت پزشک قبلا ثبت شده است");
}

}  // namespace entry
