/*
 * Service-selection rules worked on the owner's recordsets, with no data of its own. firstload
 * splits the catalogue into unchosen and chosen titles, using the scratch list's codes, and sums
 * the chosen K. add, remove, removeAll and changeK write every change to the scratch row at once
 * and adjust Text1. smallServiceRule then gives catalogue-small services their K from a fixed
 * table. writeBack copies the scratch codes and the total into the owner, capping the total by the
 * insurer's numof_k. select sets Label6, and the steps that delete or edit a scratch row act on
 * the code it names, so select has to run first.
 */
#include "service_selection.h"

#include "service_list_owner.h"

#include "common/database.h"
#include "common/text_services.h"

#include <QHash>
#include <QRegularExpression>

namespace dialogs {

namespace {

// Field names of the catalogue (kh) and of the scratch list rows that join to it by code.
const QString kCatalogueTitle = QStringLiteral("kh_name");
const QString kCatalogueCode = QStringLiteral("kh_code");
const QString kStandardK = QStringLiteral("tedad_k");
const QString kScratchCode = QStringLiteral("kh_int_code");
const QString kScratchK = QStringLiteral("k_of_this");

// The cap question, in the order it is read out: insurer, then the cap.
const QString kCapHead = QStringLiteral("تعداد کا بيش از سقف مورد پذيرش بيمه ");
// The cap question is built from these pieces, with the insurer title and the cap inserted between
// them.
const QString kCapMiddle = QStringLiteral(" است! آيا تعداد کا به عدد ");
const QString kCapTail = QStringLiteral(" تغيير کند؟");

// A catalogue K of this or more makes a service not small.
const double kSmallBelow = 5;

// A box's text read as a number (Persian digits count as digits).
double number(const QString& text) { return clinic::typedNumber(text); }

// A field read as a number; an empty field reads 0.
double number(const QVariant& v)
{
    // A null field counts as 0 K, so a scratch row with no K adds nothing to a total.
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : number(v.toString());
}

QString fieldText(const QVariant& v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Numbers are shown through NumberText so that Text2 shows a K in the same form as Text1.
    return ok ? NumberText(d) : v.toString();
}

clinic::Criteria titleIs(const QString& title) { return clinic::Criteria::text(kCatalogueTitle, title); }
clinic::Criteria codeIs(const QString& code) { return clinic::Criteria::text(kScratchCode, code); }

// The key under which a scratch row belongs to a catalogue row (trimmed, any case).
QString codeKey(const QString& code) { return code.trimmed().toCaseFolded(); }

}  // namespace

// The owner pointer is not owned here and is replaced through setOwner; every method dereferences
// it without a check.
ServiceSelection::ServiceSelection(ServiceListOwner* owner, int list) : m_owner(owner), m_list(list) {}

void ServiceSelection::firstload()
{
    // Both lists and the selection are emptied first, so an empty catalogue leaves the dialog
    // blank with Text1 empty.
    lst.clear();
    sellist.clear();
    lstIndex = -1;
    sellistIndex = -1;
    Text1.clear();

    clinic::Recordset& kh = m_owner->serviceCatalogue();
    clinic::Recordset& scratch = m_owner->scratchList(m_list);

    // The scratch rows read once; a code that stands twice counts its first row.
    QHash<QString, double> chosenK;
    // The scratch list is read before the catalogue is walked, so each catalogue row costs a hash
    // lookup and not a search. For example, a scratch code " AB1 " matches the catalogue code
    // "ab1".
    for (scratch.moveFirst(); !scratch.eof(); scratch.moveNext()) {
        const QString key = codeKey(scratch.text(kScratchCode));
        if (!chosenK.contains(key))
            chosenK.insert(key, number(scratch.value(kScratchK)));
    }

    if (kh.isEmpty())
        return;
    // Catalogue order is kept in both lists, and Text1 sums the chosen K unrounded, e.g. 1.5 +
    // 2.25 gives "3.75".
    for (kh.moveFirst(); !kh.eof(); kh.moveNext()) {
        const QString title = kh.text(kCatalogueTitle);
        const auto found = chosenK.constFind(codeKey(kh.text(kCatalogueCode)));
        if (found == chosenK.constEnd()) {
            lst.append(title);
        } else {
            sellist.append(title);
            Text1 = NumberText(number(Text1) + found.value());
        }
    }
}

void ServiceSelection::pick()
{
    // With no row selected in lst, or a stale index, the pick does nothing.
    if (lstIndex < 0 || lstIndex >= lst.size())
        return;
    clinic::Recordset& kh = m_owner->serviceCatalogue();
    if (!kh.findFirst(titleIs(lst.at(lstIndex))))
        return;
    Text3 = kh.text(QStringLiteral("en_name"));
    const QString counter = QStringLiteral("olaviat");
    // A service whose counter is null keeps it null, because adding 1 to it would start an
    // uncounted service at 1.
    if (kh.isNull(counter))
        return;
    kh.edit();
    kh.setValue(counter, kh.value(counter).toLongLong() + 1);
    kh.update();
}

void ServiceSelection::add()
{
    // The title moves to sellist even if its catalogue row is not found; only then is no scratch
    // row added and no K counted.
    if (lstIndex >= 0 && lstIndex < lst.size()) {
        const QString title = lst.at(lstIndex);
        sellist.append(title);
        clinic::Recordset& kh = m_owner->serviceCatalogue();
        if (kh.findFirst(titleIs(title))) {
            const QVariant standardK = kh.value(kStandardK);
            clinic::Recordset& scratch = m_owner->scratchList(m_list);
            scratch.addNew();
            scratch.setValue(kScratchCode, kh.value(kCatalogueCode));
            // The row is tied to the prescription being edited by the numeric value of the owner's
            // key caption.
            scratch.setValue(QStringLiteral("khautocode"),
                             static_cast<qint64>(number(m_owner->prescriptionKey().trimmed())));
            scratch.setValue(kScratchK, standardK);
            scratch.update();
            // Here the sum is rounded, unlike the sum in firstload, e.g. 1.115 + 2 gives 3.12.
            Text1 = NumberText(roundK(number(Text1) + number(standardK)));
        }
        lst.removeAt(lstIndex);
        lstIndex = -1;
    }
    // Runs on every add, including one with nothing selected, so the small-service K are always
    // laid out anew.
    smallServiceRule();
}

namespace {

// Steps 4.1 to 4.3 of a removal: back to the end of lst, out of sellist, and the scratch row
// of the code in Label6 deleted with its K taken off the total (unrounded).
void removeSelected(ServiceSelection& s, ServiceListOwner& owner)
{
    // The title goes to the end of lst, not back to its place in catalogue order.
    s.lst.append(s.sellist.at(s.sellistIndex));
    s.sellist.removeAt(s.sellistIndex);
    s.sellistIndex = -1;
    clinic::Recordset& scratch = owner.scratchList(s.list());
    // Without a code in Label6, or when its scratch row is gone, the title still moves but the
    // total and the scratch list stay as they are.
    if (s.Label6.trimmed().isEmpty() || !scratch.findFirst(codeIs(s.Label6)))
        return;
    s.Text1 = NumberText(number(s.Text1) - number(scratch.value(kScratchK)));
    scratch.remove();
}

}  // namespace

void ServiceSelection::remove()
{
    if (sellistIndex >= 0 && sellistIndex < sellist.size())
        removeSelected(*this, *m_owner);
    smallServiceRule();
}

void ServiceSelection::removeAll()
{
    const int count = sellist.size();
    // Going from the last row down keeps the lower indices valid while rows are removed above
    // them.
    for (int i = count - 1; i >= 0; --i) {
        if (i >= sellist.size())
            continue;
        sellistIndex = i;
        // Select points Label6 at this row's code, so the removal deletes this row's scratch
        // entry.
        select();
        if (sellistIndex >= 0)
            removeSelected(*this, *m_owner);
    }
    smallServiceRule();
}

bool ServiceSelection::select()
{
    if (sellistIndex < 0 || sellistIndex >= sellist.size())
        return false;
    clinic::Recordset& kh = m_owner->serviceCatalogue();
    if (!kh.findFirst(titleIs(sellist.at(sellistIndex))))
        return false;
    // The scratch row is found through the catalogue code, because sellist holds only titles.
    const QString code = kh.text(kCatalogueCode);
    clinic::Recordset& scratch = m_owner->scratchList(m_list);
    if (!scratch.findFirst(codeIs(code)))
        return false;
    Text2 = fieldText(scratch.value(kScratchK));
    Label6 = code;
    return true;
}

void ServiceSelection::changeK()
{
    // Nothing is changed until a chosen service has been selected.
    if (Label6.trimmed().isEmpty())
        return;
    clinic::Recordset& scratch = m_owner->scratchList(m_list);
    if (!scratch.findFirst(codeIs(Label6)))
        return;
    const double before = number(scratch.value(kScratchK));
    const double k = number(Text2);
    scratch.edit();
    scratch.setValue(kScratchK, k);
    scratch.update();
    // The old K is taken out and the new one put in. For example, a total of 10 with K 4 changed
    // to 2.5 gives 8.5, and the result is rounded.
    Text1 = NumberText(roundK(number(Text1) - before + k));
}

void ServiceSelection::smallServiceRule()
{
    clinic::Recordset& kh = m_owner->serviceCatalogue();
    auto isSmall = [&](int row) {
        return kh.findFirst(titleIs(sellist.at(row))) && number(kh.value(kStandardK)) < kSmallBelow;
    };

    // The first pass only counts the small services, because a service's K depends on how many
    // there are in all.
    int n = 0;
    for (int i = 0; i < sellist.size(); ++i) {
        sellistIndex = i;
        select();
        if (isSmall(i))
            ++n;
    }
    if (n == 0)
        return;
    int k = 0;
    for (int i = 0; i < sellist.size(); ++i) {
        sellistIndex = i;
        const bool shown = select();
        if (!isSmall(i))
            continue;
        // k counts small services in sellist order, including those without a scratch row, so
        // positions in the table stay fixed.
        ++k;
        // A service whose scratch row is missing gets nothing; its K never lands on the
        // service selected before it.
        if (!shown)
            continue;
        Text2 = NumberText(smallServiceK(n, k));
        changeK();
    }
}

double ServiceSelection::smallServiceK(int n, int k)
{
    // Rows by the number of small services, columns the 1st to 5th small service.
    static const double table[6][5] = {
        {0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {2, 3, 0, 0, 0},
        {2, 2, 1, 0, 0}, {2, 1, 1, 1, 0}, {1, 1, 1, 1, 1},
    };
    // For n = 6, every small service gets 1. For n = 3, the 1st to 3rd get 2, 2 and 1.
    if (n > 5 || k > 5)
        return 1;
    // k beyond n, or a zero count, falls outside the table and gives 0.
    if (n < 1 || k < 1 || k > n)
        return 0;
    return table[n][k - 1];
}

double ServiceSelection::roundK(double value)
{
    // Worked on the decimal text of the value, so an exact half is seen as one.
    QString t = NumberText(value);
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    const int dot = t.indexOf(QLatin1Char('.'));
    // Two decimals or fewer need no rounding. "3.5", for instance, goes back through LeadingNumber
    // unchanged.
    if (dot < 0 || t.size() - dot - 1 <= 2)
        return (negative ? -1 : 1) * LeadingNumber(t);
    const QString fraction = t.mid(dot + 1);
    const QString rest = fraction.mid(2);
    // The digits are joined into hundredths: "1.125" gives 112, with "5" left over.
    qint64 hundredths = (t.left(dot) + fraction.left(2)).toLongLong();
    bool up = rest.at(0) > QLatin1Char('5');
    if (rest.at(0) == QLatin1Char('5')) {
        const bool beyondHalf = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // An exact half rounds to the even neighbour: 1.125 stays 1.12, while 1.135 becomes 1.14.
        // Any non-zero digit after the 5 always rounds up, e.g. 1.1251 gives 1.13.
        up = beyondHalf || hundredths % 2 == 1;
    }
    if (up)
        ++hundredths;
    const double rounded = static_cast<double>(hundredths) / 100;
    // The sign is put back last, so -1.125 rounds like 1.125 and gives -1.12.
    return negative ? -rounded : rounded;
}

QString ServiceSelection::capQuestion(const QString& insurer, double cap)
{
    return kCapHead + insurer + kCapMiddle + NumberText(cap) + kCapTail;
}

void ServiceSelection::confirm(const std::function<bool(const QString&)>& ask) { writeBack(ask); }

// An empty ask makes toCap true, so a total over the cap is written as the cap without asking.
void ServiceSelection::cmdclick() { writeBack({}); }

void ServiceSelection::writeBack(const std::function<bool(const QString&)>& ask)
{
    // The owner's list box and total are reset first, so an empty scratch list leaves them empty
    // and "0".
    m_owner->setServiceCodes(m_list, {});
    m_owner->setKTotal(m_list, QStringLiteral("0"));
    clinic::Recordset& scratch = m_owner->scratchList(m_list);
    if (scratch.isEmpty())
        return;

    QStringList codes;
    for (scratch.moveFirst(); !scratch.eof(); scratch.moveNext())
        codes << scratch.text(kScratchCode);
    m_owner->setServiceCodes(m_list, codes);

    // An insurer box that names no insurer, or an insurer without a cap: nothing to cap.
    std::optional<double> cap;
    const QString insurer = m_owner->insurerText();
    clinic::Recordset& bmm = m_owner->insurerRecordset();
    // The insurer is matched by the untrimmed box text. An unmatched title, or a null numof_k,
    // means no cap at all.
    if (bmm.findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), insurer))
        && !bmm.isNull(QStringLiteral("numof_k")))
        cap = number(bmm.value(QStringLiteral("numof_k")));

    if (cap && number(Text1) > *cap) {
        // For example, with Text1 "12.5" and a cap of 10, Yes writes "10" and No writes "12.5".
        // The dialog's own Text1 is not changed either way.
        const bool toCap = !ask || ask(capQuestion(insurer, *cap));
        m_owner->setKTotal(m_list, toCap ? NumberText(*cap) : Text1);
    } else {
        m_owner->setKTotal(m_list, Text1);
    }
}

}  // namespace dialogs
