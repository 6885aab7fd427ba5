#include "prescription_checks.h"

#include <cmath>
#include <iterator>

#include "common/text_services.h"

namespace prescription {

namespace {
QVariant numberParam(const QString& text)
{
    const double n = LeadingNumber(text.trimmed());
    if (n == std::trunc(n) && std::fabs(n) < 9.0e15)
        return QVariant(static_cast<qint64>(n));
    return QVariant(n);
}
}  // namespace

bool hasVisitOn(clinic::Connection& c, const QString& patientKey, const QString& visitDate)
{
    return c
        .scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE bimar_code = ? AND kh_visit_date = ? "
                               "LIMIT 1"),
                {numberParam(patientKey), visitDate.trimmed()})
        .isValid();
}

}  // namespace prescription

namespace prescription {

namespace {

enum class Test { Text, Date, ValidityDate, List };
enum class Needs { Always, TwoRegions, ThreeRegions, FourRegionsExactly };
enum class Line { Label, ServiceList, KTotal };

struct Required {
    const char* control;
    Test test;
    const char* label;  // the label whose caption makes the line (Label lines)
    Line line = Line::Label;
    int list = 0;       // 1..4 for the service-list and K lines
    Needs needs = Needs::Always;
};

// In the order the tests run.
const Required kRequired[] = {
    {"Text7", Test::Text, "Label12"},
    {"Text2", Test::Text, "Label3"},
    {"Text3", Test::Text, "Label4"},
    {"Text1", Test::Text, "Label2"},
    {"XPCombo1", Test::Text, "Label9"},
    {"XPCombo2", Test::Text, "Label10"},
    {"XPCombo9", Test::Text, "Label43"},
    {"XPCombo3", Test::Text, "Label11"},
    {"text8", Test::ValidityDate, "Label13"},
    {"Text9", Test::Text, "Label15"},
    {"Text12", Test::Text, "Label19"},
    {"XPCombo4", Test::Text, "Label16"},
    {"XPCombo5", Test::Text, "Label20"},
    {"Text10", Test::Text, "Label17"},
    {"Text11", Test::Text, "Label18"},
    {"Text14", Test::Text, "Label14"},
    {"XPCombo6", Test::Text, "Label22"},
    {"Text15", Test::Text, "Label22"},
    {"Text17", Test::Date, "Label26"},
    {"Text18", Test::Date, "Label27"},
    {"Text35", Test::Date, "Label50"},
    {"List1", Test::List, "Label25"},
    {"Text25", Test::Text, "Label34"},
    {"ListBox1", Test::List, nullptr, Line::ServiceList, 1},
    {"ListBox2", Test::List, nullptr, Line::ServiceList, 2, Needs::TwoRegions},
    {"ListBox3", Test::List, nullptr, Line::ServiceList, 3, Needs::ThreeRegions},
    {"ListBox4", Test::List, nullptr, Line::ServiceList, 4, Needs::FourRegionsExactly},
    {"Text34", Test::Text, nullptr, Line::KTotal, 1},
    {"Text41", Test::Text, nullptr, Line::KTotal, 2, Needs::TwoRegions},
    {"Text36", Test::Text, nullptr, Line::KTotal, 3, Needs::ThreeRegions},
    {"Text42", Test::Text, nullptr, Line::KTotal, 4, Needs::FourRegionsExactly},
    {"Text21", Test::Text, "Label30"},
    {"Text23", Test::Text, "Label32"},
    {"Text22", Test::Text, "Label31"},
    {"Text28", Test::Text, "Label45"},
    {"Text31", Test::Text, "Label46"},
    {"Text27", Test::Text, "Label36"},
    {"Text26", Test::Text, "Label33"},
};

bool needed(Needs needs, double regions)
{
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
    return true;
}

bool failed(const Required& r, const FieldReader& read)
{
    const QString control = QLatin1String(r.control);
    switch (r.test) {
    case Test::Text:
        return read.text(control).trimmed().isEmpty();
    case Test::Date: {
        const QString t = read.text(control);
        return t.trimmed().isEmpty() || t == QLatin1String("__/__/__");
    }
    case Test::ValidityDate: {
        const QString t = read.text(control);
        return t.trimmed().isEmpty() || t == QLatin1String("____/__/__");
    }
    case Test::List:
        return read.items(control) == 0;
    }
    return false;
}

QString lineHead(const Required& r, const FieldReader& read)
{
    const QString k = QStringLiteral(" K%1 ").arg(r.list);
    switch (r.line) {
    case Line::Label:
        return read.caption(QLatin1String(r.label));
    case Line::ServiceList:
        return read.caption(QStringLiteral("Label29")) + QLatin1Char(' ')
               + read.caption(QStringLiteral("Label60")) + QLatin1Char(' ') + k + QLatin1Char(' ');
    case Line::KTotal:
        return QStringLiteral(" مقدار") + k;
    }
    return {};
}

}  // namespace

QStringList requiredFieldFailures(const FieldReader& read)
{
    QStringList heads;
    for (const Required& r : kRequired) {
        // The region count is read afresh for each test that needs it.
        if (r.needs != Needs::Always
            && !needed(r.needs, LeadingNumber(read.text(QStringLiteral("Text25")).trimmed())))
            continue;
        if (failed(r, read))
            heads << lineHead(r, read);
    }
    return heads;
}

int requiredFieldCount() { return static_cast<int>(std::size(kRequired)); }

}  // namespace prescription
