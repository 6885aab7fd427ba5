/*
 * Builds and prints a prescription's signature sheet. fields() defines the 30 text columns of the
 * work table, row() lays out a Source's values in that same order, and writeRow() inserts them
 * with one placeholder per field. print() first requires a date in row 1 of the visit grid. It
 * then rebuilds the table, writes the single row and points both report controls at their
 * templates. Last it runs the one the paper size picks. Values are bound by position, so the field
 * list and the row must stay in step.
 */
#include "entry/signature_sheet.h"

#include "platform/messages.h"
#include "platform/report_control.h"

namespace signature_sheet {

const char kTable[] = "rep_emza";
const char kNoDate[] = "هنوز هيچ تاريخي در ليست ثبت نشده است.";
const char kUnusedRegion[] = "------------";
const char kProvince[] = "تهران";
const char kTemplateA5[] = "rep_emzaa5.rpt";
const char kTemplateA4[] = "rep_emzaa4.rpt";
const char kClinicDesignText[] = "بدون نام";

QList<clinic::FieldDef> fields()
{
    using clinic::FieldDef;
    // The ten named columns come first, and row() pushes its values in this order. A field added
    // here needs its value at the same place there.
    QList<FieldDef> f = {
        {QStringLiteral("ostan"), FieldDef::Text, 20},
        {QStringLiteral("co_name"), FieldDef::Text, 35},
        {QStringLiteral("bimcode"), FieldDef::Text, 15},
        {QStringLiteral("namfam"), FieldDef::Text, 41},
        {QStringLiteral("bim_addtelmob"), FieldDef::Text, 117},
        {QStringLiteral("pezeshk"), FieldDef::Text, 36},
        {QStringLiteral("vizdate"), FieldDef::Text, 10},
        {QStringLiteral("tashkhis"), FieldDef::Text, 50},
        {QStringLiteral("ted_ozvname"), FieldDef::Text, 50},
        {QStringLiteral("khadamat"), FieldDef::Text, 255},
    };
    // dt1 to dt20 complete the 30 fields, one for each visit-grid row the Source carries.
    for (int i = 1; i <= 20; ++i)
        f.append({QStringLiteral("dt%1").arg(i), FieldDef::Text, 10});
    return f;
}

bool hasFirstDate(const Source &source)
{
    // value(0) gives an empty string when the list has no entries, so an empty grid counts as
    // having no date.
    return !source.visitDates.value(0).trimmed().isEmpty();
}

QString regionsText(const QString &count, const QStringList &labels)
{
    QString text = count;
    // There are always four groups, even when fewer labels arrive. For example, count "1" with
    // labels {"A"} gives "1(A)()()()".
    for (int i = 0; i < 4; ++i) {
        QString caption = labels.value(i);
        if (caption == QString::fromUtf8(kUnusedRegion))
            caption.clear();
        text += QLatin1Char('(') + caption + QLatin1Char(')');
    }
    return text;
}

QVariantList row(const Source &s)
{
    const QString blank = QStringLiteral(" ");
    QVariantList v;
    v << QString::fromUtf8(kProvince) << s.clinicName << s.bookletNumber.trimmed()
      << s.familyName + blank + s.firstName
      << s.address + blank + s.mobile + blank + s.landline
      << s.physicianFamily + blank + s.physicianFirst << s.visitDate << s.diagnosis
      << regionsText(s.regionCount, s.regionLabels) << s.serviceSummary;
    // The first ten dates go in exactly as read, blanks included.
    for (int i = 0; i < 10; ++i)
        v << s.visitDates.value(i);
    // The second ten are never empty: a single blank stands for a free row.
    for (int i = 10; i < 20; ++i) {
        const QString date = s.visitDates.value(i);
        v << (date.trimmed().isEmpty() ? blank : date);
    }
    return v;
}

QString templateName(const QString &paperSize)
{
    return QString::fromUtf8(paperSize == QLatin1String("A5") ? kTemplateA5 : kTemplateA4);
}

void create_rep_emza(const QString &file)
{
    clinic::Connection c(file);
    clinic::rebuildWorkTable(c, QString::fromUtf8(kTable), fields());
}

void writeRow(clinic::Connection &connection, const Source &source)
{
    const QList<clinic::FieldDef> f = fields();
    QStringList names;
    QStringList marks;
    for (const clinic::FieldDef &d : f) {
        names << d.name;
        marks << QStringLiteral("?");
    }
    // The placeholders come from the same field list, so there are always as many as there are
    // names. row() must supply exactly that many values.
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QString::fromUtf8(kTable), names.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    row(source));
}

bool print(const Source &source, const QString &paperSize, platform::ReportControl &crx1,
           platform::ReportControl &crx2, const QString &handler)
{
    if (!hasFirstDate(source)) {
        platform::Messages::ok(QString::fromUtf8(kNoDate));
        return false;
    }
    try {
        // The rebuild runs on a connection of its own to the default database file, and the row is
        // then written through a second connection.
        create_rep_emza();
        clinic::Connection c;
        writeRow(c, source);
    } catch (const clinic::DbError &e) {
        // A table that could not be rebuilt would print a stale or empty sheet: stop here.
        clinic::reportFailure(e, "signature sheet", handler + QString::fromUtf8("خطا در "));
        return false;
    }
    crx1.setReportFileName(platform::ReportControl::templatePath(QString::fromUtf8(kTemplateA5)));
    crx2.setReportFileName(platform::ReportControl::templatePath(QString::fromUtf8(kTemplateA4)));
    // Comparing against the A5 template's name means only the exact text "A5" runs crx1.
    platform::ReportControl &chosen = templateName(paperSize) == QLatin1String(kTemplateA5) ? crx1 : crx2;
    return chosen.run();
}

} // namespace signature_sheet
