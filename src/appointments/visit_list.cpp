/*
 * Keeps the visit grid as a flat vector of Rows × Cols strings, with row 0 holding the headers,
 * plus the current row number m_current. store writes the edit row into the current row or the
 * first free one and calls the window's save callback. If the callback throws, store rolls the
 * cells back; otherwise it offers the next row through pick, which also moves m_current. visit
 * turns a written row back into the values appended to nobat_temp. The free functions supply the
 * fixed headers, widths, masks and messages, and adapt the registry's booklet-kind and valid-until
 * display to this window.
 */
#include "visit_list.h"

#include <QRegularExpression>

#include "common/text_services.h"
#include "entry/visit_rules.h"
#include "refdata/codes.h"

namespace visitlist {

QStringList headers()
{
    return {QStringLiteral("Ok"),    QStringLiteral("رديف"),    QStringLiteral("تاريخ"), QStringLiteral("ساعت"),
            QStringLiteral("توضيحات"), QStringLiteral("مبلغ"), QStringLiteral("هيچ")};
}

QVector<int> widths() { return {400, 650, 1400, 1100, 4100, 1450, 100}; }

QString emptyDate() { return QStringLiteral("__/__/__"); }

QString doneMark(bool done) { return done ? QStringLiteral("Ok") : QStringLiteral("-"); }

QString noPatientMessage()
{
    return QStringLiteral("مشخصات اين بيمار قبلا  ثبت نشده است. قبل از نوبت دهي نسبت به ثبت مشخصات اقدام فرماييد");
}

QString tooManyMessage() { return QStringLiteral("تعداد مراجعات بيش از حد مجاز است"); }

QStringList bookletKindWords() { return codes::bookletKindWords().mid(0, 7) << codes::otherWord(); }

// Code 8 is caught here and shown as codes::otherWord. Every other code is shown as
// codes::bookletKindDisplay shows it.
QString bookletKindDisplay(const QVariant& code)
{
    int c = 0;
    if (codes::storedCode(code, &c) && c == 8)
        return codes::otherWord();
    return codes::bookletKindDisplay(code);
}

QString dateMask() { return QStringLiteral("##/##/##"); }
QString timeMask() { return QStringLiteral("##:##"); }
QString validityMask() { return QStringLiteral("1###/##/##"); }

registry::DateShown validityShown(const QVariant& stored)
{
    registry::DateShown shown = registry::validityForDisplay(stored);
    // Only a masked, non-empty text is adjusted; anything else passes through from the registry
    // unchanged.
    if (!shown.masked || shown.text.isEmpty())
        return shown;
    // Eight prompt characters are what a blank box of an entry window stores.
    static const QRegularExpression blank(QStringLiteral("^[_ ]{4}/[_ ]{2}/[_ ]{2}$"));
    static const QRegularExpression fits(QStringLiteral("^1[0-9_ ]{3}/[0-9_ ]{2}/[0-9_ ]{2}$"));
    if (blank.match(shown.text).hasMatch())
        return {QString(), true};
    // A text the "1###/##/##" mask cannot hold, for instance one whose first character is not 1,
    // is shown whole and unmasked.
    if (!fits.match(shown.text).hasMatch())
        shown.masked = false;
    return shown;
}

// ---------------------------------------------------------------------------------------------
VisitRows::VisitRows() : m_cells(Rows * Cols)
{
    // All cells start empty; only row 0 is filled, with headers() in column order.
    const QStringList titles = headers();
    for (int c = 0; c < Cols; ++c)
        at(0, c) = titles[c];
}

QString VisitRows::cell(int row, int col) const
{
    if (row < 0 || row >= Rows || col < 0 || col >= Cols)
        return QString();
    return m_cells[row * Cols + col];
}

bool VisitRows::isFree(int row) const
{
    // A row is free only when both its date and its number are blank.
    return cell(row, DateCol).trimmed().isEmpty() && cell(row, NumberCol).trimmed().isEmpty();
}

VisitRows::StoreResult VisitRows::store(const EditRow& boxes, const QString& patientKey,
                                        const std::function<void(int row)>& save)
{
    StoreResult result;
    // Every stored visit names a stored patient.
    if (LeadingNumber(patientKey.trimmed()) <= 0) {
        result.outcome = Outcome::NoPatient;
        return result;
    }
    // With m_current at 48 or 49 the store is refused, even when the number box is blank and a
    // free row exists.
    if (m_current >= StoreLimit) {
        result.outcome = Outcome::TooMany;
        return result;
    }
    int row = m_current;
    // Only whether the row box is blank counts: its number is never read.
    if (boxes.number.trimmed().isEmpty()) {
        // Searches rows 1..49 for the first free one; row stays 0 only when none is free.
        row = 0;
        for (int r = 1; r <= LastRow && row == 0; ++r)
            if (isFree(r))
                row = r;
        if (row == 0) {
            result.outcome = Outcome::TooMany;
            return result;
        }
    }

    // The row's old cells and m_current are kept so that a throwing save can restore them before
    // the exception propagates.
    QStringList before;
    for (int c = 0; c < Cols; ++c)
        before << cell(row, c);
    const int currentBefore = m_current;
    m_current = row;
    at(row, DoneCol) = doneMark(boxes.done);
    at(row, NumberCol) = QString::number(row);
    at(row, DateCol) = boxes.date;
    at(row, TimeCol) = boxes.time;
    at(row, NoteCol) = boxes.note;
    at(row, AmountCol) = boxes.amount;
    at(row, PatientCol) = patientKey;
    try {
        save(row);
    } catch (...) {
        for (int c = 0; c < Cols; ++c)
            at(row, c) = before[c];
        m_current = currentBefore;
        throw;
    }

    // The row below is offered next, numbered so that a search for a free row passes over
    // it; the last row has none below and stays offered.
    EditRow next = boxes;
    int offered = row;
    if (row < LastRow) {
        // Example: after writing row 5, the offer is row 6. Row 6's own date and time replace the
        // edit row's values when they hold a positive leading number.
        offered = row + 1;
        at(offered, NumberCol) = QString::number(offered);
        if (LeadingNumber(cell(offered, DateCol)) > 0)
            next.date = cell(offered, DateCol);
        if (LeadingNumber(cell(offered, TimeCol)) > 0)
            next.time = cell(offered, TimeCol);
    }
    result.row = row;
    // pick cannot return nullopt here, since offered is always within 1..49. It also moves
    // m_current to the offered row.
    result.offer = *pick(offered, next);
    if (!result.offer.time && next.time != boxes.time)
        result.offer.time = next.time;
    return result;
}

std::optional<Offer> VisitRows::pick(int row, const EditRow& boxes)
{
    // Row 0 (the header) and rows past 49 give nothing and leave m_current unchanged.
    if (row < 1 || row > LastRow)
        return std::nullopt;
    m_current = row;
    Offer offer;
    offer.row = row;
    const QString date = cell(row, DateCol).trimmed();
    // A stored 8-character date is offered as stored. Otherwise a typed 8-character date that is
    // not the empty mask is passed through visits::nextDay. With neither, the date stays empty and
    // the box is cleared.
    if (date.size() == 8)
        offer.date = cell(row, DateCol);
    else if (boxes.date.size() == 8 && boxes.date != emptyDate())
        offer.date = visits::nextDay(boxes.date);
    if (LeadingNumber(cell(row, TimeCol)) > 0)
        offer.time = cell(row, TimeCol);
    return offer;
}

std::optional<StoredVisit> VisitRows::visit(int row) const
{
    if (row < 1 || row > LastRow || isFree(row))
        return std::nullopt;
    StoredVisit v;
    // The patient key and row number are read back from the cells as their leading numbers,
    // truncated to whole numbers.
    v.scode = static_cast<qint64>(LeadingNumber(cell(row, PatientCol)));
    v.jradif = static_cast<qint64>(LeadingNumber(cell(row, NumberCol)));
    v.jdate = cell(row, DateCol);
    v.jsaat = cell(row, TimeCol);
    v.jcommant = cell(row, NoteCol);
    v.jmablagh = clinic::typedNumber(cell(row, AmountCol), platform::ValueKind::Money);  // the amount box's text, read as it shows
    return v;
}

}  // namespace visitlist
