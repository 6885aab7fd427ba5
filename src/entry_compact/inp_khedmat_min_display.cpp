// The compact claim window's browsing and display of a stored claim: the browse set by
// patient, the four steps, showfullrsn and showing, Check3, the visit history and the note.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/visit_history.h"
#include "entry/entry_support.h"
#include "entry/prescription_rules.h"
#include "inp_khedmat_min.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"

using clinic::Criteria;
using clinic::Recordset;
using entry::setBoxText;

// All prescriptions by patient; a patient's prescriptions by key, the same at every opening.
void inp_khedmat_min::openrsn()
{
    rsn = prescription::openBrowseSet(*dbs, QString(), prescription::BrowseOrder::Patient);
}

void inp_khedmat_min::showfullrsn()
{
    showPatientOfRow();
    showPhysicianOfRow();
    showing();
}

// The claim's own patient, by its key: another patient with the same booklet number is never
// shown in its place. A patient gone from the file empties the patient boxes, so a save adds a
// patient instead of writing over someone else.
void inp_khedmat_min::showPatientOfRow()
{
    const QVariant patient = rsn->value(QStringLiteral("bimar_code"));
    sk->requery();
    if (!patient.isNull() && sk->findFirst(Criteria::equals(QStringLiteral("s_autocode"), patient))) {
        sik_show();
        return;
    }
    sik_new();
    bimar->setText(QString());
    // The booklet number goes too; its own lookup must not bring a namesake back.
    const QSignalBlocker quiet(Text7);
    Text7->setText(QString());
}

// The physician whose council number, read as a number, is the claim's; the number stored is
// shown when no physician has it.
void inp_khedmat_min::showPhysicianOfRow()
{
    const QVariant council = rsn->value(QStringLiteral("pezeshk_code"));
    dr->requery();
    const bool found = entry::findPhysicianByNumber(*dr, council);
    if (!found) {
        setBoxText(Text9, prescription::valueText(council));
        if (Text9->text().trimmed().isEmpty())
            doctor_empty();
        return;
    }
    const qint64 key = dr->key();
    // Writing the number runs its lookup, which may land on another physician with the same
    // number; the claim's physician is positioned again and shown after it.
    setBoxText(Text9, dr->text(QStringLiteral("d_nezam_code")));
    dr->findFirst(Criteria::equals(QStringLiteral("d_autocode"), key));
    doctor_show();
}

// The prescription at the browse set's current row. The K totals, region and session counts
// set off the groups and the pricing; the stored prices are written last and stay as stored.
void inp_khedmat_min::showing()
{
    if (!rsn || !rsn->hasCurrent())
        throw clinic::DbError(QStringLiteral("no current prescription"));
    auto field = [this](const char* name) { return rsn->value(QLatin1String(name)); };

    khdm->setText(prescription::valueText(field("kh_autocode")));
    m_recordIsNew = false;
    const qint64 key = static_cast<qint64>(LeadingNumber(khdm->text().trimmed()));
    entry::copyStoredLists(*dbs, key, 3);
    reopenScratchLists();

    setBoxText(Text14, prescription::valueText(field("kh_db_page")));
    setBoxText(Text15, prescription::valueText(field("kh_scode")));
    entry::showDate(Text17, prescription::dateForBox(field("kh_visit_date")), entry::dateMask());
    entry::showDate(Text18, prescription::dateForBox(field("kh_date")), entry::dateMask());
    entry::showDate(Text35, prescription::dateForBox(field("kh_end_date")), entry::dateMask());

    showRegions();
    showServiceLists(key);

    setBoxText(Text34, prescription::kTotalText(field("num_of_K")));
    setBoxText(Text41, prescription::kTotalText(field("num_of_K2")));
    setBoxText(Text36, prescription::kTotalText(field("num_of_K3")));
    setBoxText(Text25, prescription::valueText(field("kh_nahie")));
    setBoxText(Text26, prescription::valueText(field("kh_tedad_fizio")));

    setBoxText(Text21, prescription::valueText(field("kh_full_price")));
    setBoxText(Text22, prescription::valueText(field("kh_bim_price")));
    setBoxText(Text23, prescription::valueText(field("kh_sick_price")));
}

// All five stored regions, so that a save writes back what it read.
void inp_khedmat_min::showRegions()
{
    List1->clear();
    List2->clear();
    static const char* const fields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3", "kh_ozvcode4",
                                         "kh_ozvcode5"};
    for (const char* name : fields) {
        const QVariant code = rsn->value(QLatin1String(name));
        if (code.isNull())
            continue;
        const QString text = prescription::valueText(code);
        List1->addItem(text);
        // The lists stay paired item by item: a key no region has shows an empty name.
        const bool found = oz->findFirst(Criteria::number(QStringLiteral("o_autocode"), text));
        List2->addItem(found ? oz->text(QStringLiteral("o_name")) : QString());
    }
}

void inp_khedmat_min::showServiceLists(qint64 key)
{
    const QStringList stored = entry::storedLists();
    for (int n = 1; n <= 3; ++n) {
        QListWidget* box = listBox(n);
        box->clear();
        auto rows = std::make_unique<Recordset>(*dbs, stored[n - 1],
                                                Criteria::equals(QStringLiteral("khautocode"), key));
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            box->addItem(rows->text(QStringLiteral("kh_int_code")));
        if (n == 1)
            lstkh = std::move(rows);
    }
}

void inp_khedmat_min::Check3_Click()
{
    entry::silent([&] {
        if (dbs && !Check3->isChecked())
            rsn = prescription::openBrowseSet(*dbs);
    });
}

void inp_khedmat_min::Command15_Click()
{
    if (Text7->text().trimmed().isEmpty()) {
        platform::Messages::ok(QStringLiteral("شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد"));
        return;
    }
    dialogs::VisitHistoryWindow::showFor<moraje2>(this);
}

void inp_khedmat_min::Command16_Click()
{
    platform::Messages::ok(QStringLiteral("آخرين جلسه به منظور تعيين ماه ارسال اين نسخه به بيمه است و اين "
                                          "نسخه در ماه ثبت شده در اين قسمت ارسال خواهد شد"));
}

QString inp_khedmat_min::khn2s(const QString& code)
{
    if (kh && kh->findFirst(Criteria::text(QStringLiteral("kh_code"), code)))
        return kh->text(QStringLiteral("en_name"));
    return QString();
}

// ---------------------------------------------------------------------------------------------
// What the visit history uses.
QString inp_khedmat_min::historyPatientKey() const { return bimar->text(); }

void inp_khedmat_min::historyShowAll()
{
    Check3->setChecked(false);
    Check3_Click();
}

bool inp_khedmat_min::historyFind(qint64 key)
{
    return rsn && rsn->findFirst(Criteria::equals(QStringLiteral("kh_autocode"), key));
}

void inp_khedmat_min::historyShow()
{
    entry::silent([&] { showfullrsn(); });
}
