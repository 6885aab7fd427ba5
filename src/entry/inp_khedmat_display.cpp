// The prescription window's display of a stored prescription, its browsing and the month
// filter.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "common/text_services.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "prescription_rules.h"

using clinic::Criteria;
using clinic::Recordset;
using entry::setBoxText;
using prescription::BrowseOrder;

// ---------------------------------------------------------------------------------------------
// The browse set
void inp_khedmat::openrsn()
{
    // Option2 is checked first, then Option3; any other state, Option1 included, browses by
    // patient.
    const BrowseOrder order = Option2->isChecked()   ? BrowseOrder::Physician
                              : Option3->isChecked() ? BrowseOrder::FirstSession
                                                     : BrowseOrder::Patient;
    // With Check3 unticked no month is passed, as in Check3_Click's unticked branch.
    rsn = prescription::openBrowseSet(*dbs, Check3->isChecked() ? xxx : QString(), order);
}

void inp_khedmat::showfullrsn()
{
    // New runs first, so every box, list and grid is empty and m_recordIsNew is set before showing
    // fills them and clears it again.
    Command1_Click();
    showPatientOfRow();
    showPhysicianOfRow();
    showing();
}

// The prescription's patient by its key: file numbers may repeat, the key does not.
void inp_khedmat::showPatientOfRow()
{
    const QVariant patient = rsn->value(QStringLiteral("bimar_code"));
    // A null bimar_code skips the search and is shown as a patient that is gone.
    if (!patient.isNull() && sk->findFirst(Criteria::equals(QStringLiteral("s_autocode"), patient))) {
        sik_show();
        return;
    }
    // The patient is gone: the file number reads "0" and the boxes hold a new patient.
    m_patient.showGone(QStringLiteral("0"));
}

// The physician whose council number, read as a number, is the prescription's.
void inp_khedmat::showPhysicianOfRow()
{
    const QVariant council = rsn->value(QStringLiteral("pezeshk_code"));
    // The council number is compared as a number, so the stored value and the table's text need
    // not match as strings.
    const bool found = entry::findPhysicianByNumber(*dr, council);
    if (!found) {
        setBoxText(Text9, QStringLiteral("0"));
        doci->setText(QStringLiteral("0"));
        doctor_empty();
        return;
    }
    const qint64 key = dr->key();
    // Writing the number runs its lookup, which may land on another physician with the same
    // number; the physician of the prescription is positioned again and shown after it.
    setBoxText(Text9, dr->text(QStringLiteral("d_nezam_code")));
    dr->findFirst(Criteria::equals(QStringLiteral("d_autocode"), key));
    doctor_show();
}

void inp_khedmat::Check3_Click()
{
    // Check3's toggled signal calls this, so it runs when code ticks the box as well as the user.
    entry::guarded(QStringLiteral("Error on Check3_Click_error"), [&] {
        if (!dbs)
            return;
        if (Check3->isChecked()) {
            // The month is read from XPCombo10 each time the filter is switched on, so changing
            // the month and ticking again picks the new one.
            xxx = prescription::twoDigitMonth(PersianMonthNumber(XPCombo10->Text()));
            rsn = prescription::openBrowseSet(*dbs, xxx);
            rsn->moveFirst();
            if (rsn->hasCurrent()) {
                showfullrsn();
            } else {
                Command1_Click();
                platform::Messages::ok(QStringLiteral("هيچ نسخه اي براي اين ماه ثبت نشده است"));
            }
        } else {
            // Unticking reopens every month without an order argument and without changing what
            // the window shows.
            rsn = prescription::openBrowseSet(*dbs);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The prescription at the browse set's current row.
void inp_khedmat::showing()
{
    // Throws rather than returning, so callers see an empty browse set as an error.
    if (!rsn || !rsn->hasCurrent())
        throw clinic::DbError(QStringLiteral("no current prescription"));
    auto field = [this](const char* name) { return rsn->value(QLatin1String(name)); };

    Label47->setText(QString());
    entry::clearDate(Text32, entry::dateMask());
    setBoxText(Text33, QString());
    for (int g = 1; g <= 4; ++g) {
        regionLabel(g)->setText(prescription::noRegionCaption());
        summaryLabel(g)->setText(QStringLiteral("-"));
    }
    khdm->setText(prescription::valueText(field("kh_autocode")));
    m_recordIsNew = false;
    // The key is the leading number of the shown code: "1234" gives 1234, used for every stored
    // list and payment below.
    const qint64 key = static_cast<qint64>(LeadingNumber(khdm->text().trimmed()));

    // Scratch lists are filled before the boxes so the pricing the boxes below trigger sees this
    // prescription's services.
    fillScratchListsFromStore(key);

    setBoxText(Text14, prescription::valueText(field("kh_db_page")));
    setBoxText(Text15, prescription::valueText(field("kh_scode")));
    entry::showDate(text16, prescription::dateForBox(field("kh_family_visit_date")), entry::dateMask());
    entry::showDate(Text17, prescription::dateForBox(field("kh_visit_date")), entry::dateMask());
    entry::showDate(Text18, prescription::dateForBox(field("kh_date")), entry::dateMask());
    setBoxText(Text21, prescription::valueText(field("kh_full_price")));
    setBoxText(Text22, prescription::valueText(field("kh_bim_price")));
    setBoxText(Text23, prescription::valueText(field("kh_sick_price")));
    setBoxText(Text20, prescription::valueText(field("real_daryaft")));
    entry::showDate(Text35, prescription::dateForBox(field("kh_end_date")), entry::dateMask());

    showRegions();
    showServiceLists(key);

    setBoxText(Text34, prescription::kTotalText(field("num_of_K")));
    setBoxText(Text41, prescription::kTotalText(field("num_of_K2")));
    setBoxText(Text36, prescription::kTotalText(field("num_of_K3")));
    setBoxText(Text42, prescription::kTotalText(field("num_of_K4")));
    // Region count and session count are written after the four K totals, so the pricing they run
    // reads the stored totals.
    setBoxText(Text25, prescription::valueText(field("kh_nahie")));
    setBoxText(Text26, prescription::valueText(field("kh_tedad_fizio")));
    setBoxText(Text30, prescription::valueText(field("kh_fizio_nemzam")));
    setBoxText(Text27, prescription::valueText(field("kh_anjam_code")));
    // Writing Text27 already set the combo from its code; the stored performer word then overrides
    // it.
    XPCombo8->setText(prescription::valueText(field("kh_anjam")));

    const QString colleague = prescription::valueText(field("kh_hamkar"));
    // A blank colleague code clears the combo without searching hmkr.
    if (!colleague.trimmed().isEmpty()
        && hmkr->findFirst(Criteria::text(QStringLiteral("h_autocode"), colleague)))
        XPCombo11->setText(hmkr->text(QStringLiteral("h_namfam")));
    else
        XPCombo11->setText(QString());

    showPayments(key);
}

// Scratch list N becomes a copy of the prescription's stored list N.
void inp_khedmat::fillScratchListsFromStore(qint64 key)
{
    entry::copyStoredLists(*dbs, key, 4);
    reopenScratchLists();
}

void inp_khedmat::showRegions()
{
    List1->clear();
    List2->clear();
    static const char* const fields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3", "kh_ozvcode4",
                                         "kh_ozvcode5"};
    // Null codes are skipped: with kh_ozvcode2 null and kh_ozvcode3 present, group 2 keeps the
    // no-region caption and group 3 gets the name. A code not found in oz is still listed in List1
    // but adds nothing to List2 and sets its group caption to empty.
    for (int i = 0; i < 5; ++i) {
        const QVariant code = rsn->value(QLatin1String(fields[i]));
        if (code.isNull())
            continue;
        const QString text = prescription::valueText(code);
        List1->addItem(text);
        const bool found = oz->findFirst(Criteria::number(QStringLiteral("o_autocode"), text));
        const QString name = found ? oz->text(QStringLiteral("o_name")) : QString();
        if (found)
            List2->addItem(name);
        // Only the first four codes have a group caption; the fifth is listed but labels nothing.
        if (i < 4)
            regionLabel(i + 1)->setText(name);
    }
}

void inp_khedmat::showServiceLists(qint64 key)
{
    const QStringList stored = entry::storedLists();
    for (int n = 1; n <= 4; ++n) {
        QListWidget* box = listBox(n);
        box->clear();
        auto rows = std::make_unique<Recordset>(*dbs, stored[n - 1],
                                                Criteria::equals(QStringLiteral("khautocode"), key));
        QStringList titles;
        // Each code goes into the list box and its en_name, empty when unknown, into the group's
        // summary.
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const QString code = rows->text(QStringLiteral("kh_int_code"));
            box->addItem(code);
            titles << khn2s(code);
        }
        summaryLabel(n)->setText(prescription::serviceSummary(titles));
        // List 1 of the prescription on show stays open for the save.
        if (n == 1)
            lstkh = std::move(rows);
    }
}

void inp_khedmat::showPayments(qint64 key)
{
    MSHFlexGrid1->Clear();
    MSHFlexGrid1->setRow(1);
    FlexGrid();
    Recordset payments(*dbs, QStringLiteral("pardakhtiha"),
                       Criteria::equals(QStringLiteral("kh_code"), key));
    int row = 1;
    // The grid has rows 0 to 49, so payments past the 49th are not shown; column 0 numbers rows
    // from 1.
    for (payments.moveFirst(); !payments.eof() && row <= 49; payments.moveNext(), ++row) {
        MSHFlexGrid1->setTextMatrix(row, 0, QString::number(row));
        MSHFlexGrid1->setTextMatrix(row, 1, payments.text(QStringLiteral("tarikh")));
        MSHFlexGrid1->setTextMatrix(row, 2, prescription::valueText(payments.value(QStringLiteral("mablagh"))));
    }
}

QString inp_khedmat::khn2s(const QString& code)
{
    // A null kh or a code not found gives an empty string.
    if (kh && kh->findFirst(Criteria::text(QStringLiteral("kh_code"), code)))
        return kh->text(QStringLiteral("en_name"));
    return QString();
}
