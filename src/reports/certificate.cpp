/*
 * Turns stored values into the certificate's texts and stores the one printed row, with no widgets
 * involved. honorific, patientName, regions, servicesText and amountText build the texts the
 * window proposes; store writes the boxes as they stand. fieldNames and row are matched by
 * position, so both must list the same eleven fields in the same order.
 */
#include "reports/certificate.h"

#include "common/text_services.h"

namespace certificate {

const char kTable[] = "rep_takmili";
const char kTemplate[] = "frm_bim_takmili.rpt";
const char kMrs[] = "سرکار خانم ";
const char kMr[] = "جناب آقاي ";
const char kRial[] = "  ريال";
const char kRegionJoiner[] = " و ";

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

double number(const QVariant& v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that does not convert as a whole is read by LeadingNumber instead of failing.
    return ok ? d : LeadingNumber(v.toString());
}

}  // namespace

QString honorific(const QVariant& sex)
{
    // Only a stored 0 is female; a missing or any other value reads as male.
    if (!sex.isNull()) {
        bool ok = false;
        // A text "0" converts too and reads as female; text that does not convert reads as male.
        const double d = sex.toDouble(&ok);
        if (ok && d == 0)
            return QString::fromUtf8(kMrs);
    }
    return QString::fromUtf8(kMr);
}

QString patientName(const QVariant& name, const QVariant& family)
{
    return text(name) + QStringLiteral("  ") + text(family);
}

Regions regions(const QVariantList& codes, const std::function<QString(const QVariant&)>& nameOf)
{
    Regions r;
    QStringList names;
    for (const QVariant& code : codes) {
        // Null codes are skipped without counting; a code with an empty name still counts.
        if (code.isNull())
            continue;
        names << nameOf(code);
        ++r.count;
    }
    r.names = names.join(QString::fromUtf8(kRegionJoiner));
    return r;
}

QString servicesText(const QStringList& titles)
{
    QString out;
    for (const QString& t : titles)
        out += t + QLatin1Char('\n');
    return out;
}

QString storedLines(const QString& boxText)
{
    QString s = boxText;
    // Order matters: CR LF first, then lone CR, then every LF becomes CR LF. Example:
    // "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

double amount(const AmountInput& in)
{
    const double received = number(in.received);
    // Only a received amount above 0 wins; 0 or a negative value falls through to the tariff
    // formula.
    if (received > 0)
        return received;
    const double k = number(in.k);
    const double n = in.regions;
    const double s = in.sessions;
    return (k * number(in.privateRate) * n * s) - (k * number(in.governmentRate) * n * s);
}

QString amountText(const AmountInput& in) { return NumberText(amount(in)); }

QString amountInWords(double amount) { return AmountInWords(amount) + QString::fromUtf8(kRial); }

QStringList fieldNames()
{
    // Same order as the values of row: eleven names for eleven values.
    return {QStringLiteral("bim_name"), QStringLiteral("namfam"), QStringLiteral("dalil"),
            QStringLiteral("jalase"),   QStringLiteral("az"),     QStringLiteral("ta"),
            QStringLiteral("ozv"),      QStringLiteral("abzar"),  QStringLiteral("mab"),
            QStringLiteral("jens"),     QStringLiteral("mab_horoof")};
}

QVariantList row(const Boxes& b)
{
    return {b.insurerTitle,
            b.patientName,
            b.diagnosis,
            b.sessions,
            b.from,
            b.to,
            b.regions,
            storedLines(b.services),
            b.amount,
            b.honorific,
            amountInWords(b.amountNumber)};
}

void store(clinic::Connection& connection, const Boxes& boxes)
{
    const QString table = QString::fromUtf8(kTable);
    QStringList marks;
    // One placeholder per field, so the value count always matches.
    for (int i = 0; i < fieldNames().size(); ++i)
        marks << QStringLiteral("?");
    clinic::Transaction t(connection);
    // Only this print's row: an earlier print's row would print again beside it.
    clinic::deleteWhere(connection, table);
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, fieldNames().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    row(boxes));
    t.commit();
}

}  // namespace certificate
