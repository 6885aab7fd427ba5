/*
 * Builds a small clinic in the database through registry_test::insert and drives the certificate
 * window and its visit picker the way a user would. Clinic's constructor adds one insurer with two
 * rates, three patients and four prescriptions, and keeps their row ids in fields that tests
 * compare with the window's boxes. addPatient and addService only shape rows for insert. The
 * lookup helpers put text in a box and press Enter. pickVisit clicks the picker button, waits for
 * the picker to show and double-clicks a grid row, so a patient must be looked up first for the
 * picker to list that patient's prescriptions.
 */
#pragma once
// A small clinic for the certificate window, its patient search and its visit picker: three
// patients (one of them with three prescriptions), an insurer with both tariffs, and
// service lists; and the steps a user takes in the windows.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "../refdata/registry_helpers.h"
#include "platform/flexgrid.h"
#include "reports/bim_takmili.h"
#include "reports/moraje4rep.h"
#include "reports/srchfnsik4rep.h"

namespace certificate_test {

using registry_test::insert;

// Honorific the tests expect in the jns box and in the stored jens field for a patient whose s_sex
// is 0, as Maryam's is.
const QString kMrs = QStringLiteral("سرکار خانم ");
// Honorific expected for s_sex 1, and also for a patient with no sex at all, as womanAndMissingSex
// shows with patient 103.
const QString kMr = QStringLiteral("جناب آقاي ");

// Returns insert's id for the new sick row, which tests compare with the bimcode box after a
// lookup. An invalid insurer QVariant leaves s_bm_k without a value, the case
// patientWithoutInsurerGivesZero relies on for Maryam.
inline qint64 addPatient(clinic::Connection& c, const QVariant& file, const QVariant& family,
                         const QVariant& name, const QVariant& booklet, const QVariant& sex = 1,
                         const QVariant& insurer = QVariant())
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_file"), file},
                   {QStringLiteral("s_family"), family},
                   {QStringLiteral("s_name"), name},
                   {QStringLiteral("s_bimcode"), booklet},
                   {QStringLiteral("s_sex"), sex},
                   {QStringLiteral("s_bm_k"), insurer}});
}

// List 1 is the table list_of_khadamat, and any other number n is list_of_khadamatn, so 2 gives
// list_of_khadamat2. Every row is given a k_of_this of 1.
inline void addService(clinic::Connection& c, int list, qint64 prescription, const QString& code)
{
    const QString table = list == 1 ? QStringLiteral("list_of_khadamat")
                                    : QStringLiteral("list_of_khadamat%1").arg(list);
    insert(c, table,
           {{QStringLiteral("khautocode"), prescription},
            {QStringLiteral("kh_int_code"), code},
            {QStringLiteral("k_of_this"), 1}});
}

// The id fields stay 0 until the constructor has filled them, and they are what the tests compare
// with the window.
struct Clinic {
    // Code shared by the bime row and by patients 101 and 103; patientWithoutInsurerGivesZero
    // updates the row through this value, 500.
    static constexpr int Insurer = 500;
    qint64 ali = 0, maryam = 0, noBooklet = 0;
    qint64 p1 = 0, p2 = 0, p3 = 0, m1 = 0;

    // The order of inserts matters: the insurer comes before the patients that point to it, and
    // each patient before the prescriptions that take its id.
    explicit Clinic(clinic::Connection& c)
    {
        insert(c, QStringLiteral("bime"),
               {{QStringLiteral("bim_code"), Insurer},
                {QStringLiteral("bim_name"), QStringLiteral("بيمه آزمايشي")},
                {QStringLiteral("mab_khosoosi"), 100},
                {QStringLiteral("mab_dolati"), 60}});
        // Ali, file 101, booklet B-100 and sex 1, is the patient the picker tests use for their
        // three rows.
        ali = addPatient(c, QStringLiteral("101"), QStringLiteral("رضايي"), QStringLiteral("علي"),
                         QStringLiteral("B-100"), 1, Insurer);
        maryam = addPatient(c, QStringLiteral("102"), QStringLiteral("کريمي"), QStringLiteral("مريم"),
                            QStringLiteral("B-200"), 0, QVariant());
        // Patient 103 has no sex and no prescriptions; the empty-booklet lookup and the
        // header-only picker test both find him.
        noBooklet = addPatient(c, QStringLiteral("103"), QStringLiteral("بي دفترچه"), QStringLiteral("حسن"),
                               QStringLiteral(""), QVariant(), Insurer);  // an empty number, not a missing one
        const QVariant none;
        // Ali: a prescription of one region, one of regions 1 and 3, one paid in full.
        p1 = insert(c, QStringLiteral("khadamat"),
                    {{QStringLiteral("bimar_code"), ali},
                     {QStringLiteral("kh_date"), QStringLiteral("03/01/05")},
                     {QStringLiteral("kh_end_date"), QStringLiteral("03/01/20")},
                     {QStringLiteral("kh_tashkhis"), 1},
                     {QStringLiteral("kh_tedad_fizio"), 10},
                     {QStringLiteral("kh_ozvcode"), 9},
                     {QStringLiteral("num_of_K"), 3},
                     {QStringLiteral("real_daryaft"), 0}});
        addService(c, 1, p1, QStringLiteral("901"));
        addService(c, 1, p1, QStringLiteral("903"));
        // With num_of_K 2, regions 1 and 3 (the second left null), rates 100 and 60 and 3
        // sessions, the certificate proposes 2 × 100 × 2 × 3 − 2 × 60 × 2 × 3 = 1200 − 720 = 480.
        p2 = insert(c, QStringLiteral("khadamat"),
                    {{QStringLiteral("bimar_code"), ali},
                     {QStringLiteral("kh_date"), QStringLiteral("03/02/01")},
                     {QStringLiteral("kh_end_date"), QStringLiteral("03/02/15")},
                     {QStringLiteral("kh_tashkhis"), 2},
                     {QStringLiteral("kh_tedad_fizio"), 3},
                     {QStringLiteral("kh_ozvcode"), 1},
                     {QStringLiteral("kh_ozvcode2"), none},
                     {QStringLiteral("kh_ozvcode3"), 3},
                     {QStringLiteral("num_of_K"), 2},
                     {QStringLiteral("real_daryaft"), 0}});
        addService(c, 1, p2, QStringLiteral("904"));
        addService(c, 1, p2, QStringLiteral("910"));
        addService(c, 2, p2, QStringLiteral("913"));  // list 2 is not on the certificate
        // p3 has no kh_date, so the picker shows an empty first date and the certificate leaves
        // its first-date boxes empty; its real_daryaft of 350 becomes the proposed amount.
        p3 = insert(c, QStringLiteral("khadamat"),
                    {{QStringLiteral("bimar_code"), ali},
                     {QStringLiteral("kh_end_date"), QStringLiteral("03/03/10")},
                     {QStringLiteral("kh_tashkhis"), 5},
                     {QStringLiteral("kh_tedad_fizio"), 5},
                     {QStringLiteral("kh_ozvcode"), 12},
                     {QStringLiteral("num_of_K"), 1},
                     {QStringLiteral("real_daryaft"), 350}});
        addService(c, 1, p3, QStringLiteral("911"));
        // Maryam has no insurer row.
        m1 = insert(c, QStringLiteral("khadamat"),
                    {{QStringLiteral("bimar_code"), maryam},
                     {QStringLiteral("kh_date"), QStringLiteral("03/04/01")},
                     {QStringLiteral("kh_end_date"), QStringLiteral("03/04/09")},
                     {QStringLiteral("kh_tashkhis"), 5},
                     {QStringLiteral("kh_tedad_fizio"), 4},
                     {QStringLiteral("kh_ozvcode"), 12},
                     {QStringLiteral("num_of_K"), 2}});
        // Maryam's only service until certificatePage adds a second one to m1.
        addService(c, 1, m1, QStringLiteral("913"));
    }
};

// Return is the key the insured-number and file-number lookups answer to.
inline void pressEnter(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }

// Finds a patient as the user does: types the insured number and presses Enter.
inline void lookUpBooklet(bim_takmili* w, const QString& booklet)
{
    // Text5 is the insured-number box; the text is replaced before Enter so a previous lookup's
    // text does not stay in front of it.
    registry_test::retype(w->Text5, booklet);
    pressEnter(w->Text5);
}

inline void lookUpFile(bim_takmili* w, const QString& file)
{
    // text8 is the file-number box; Text5 is left as it was, as fileNumberShowsThePatient checks.
    registry_test::retype(w->text8, file);
    pressEnter(w->text8);
}

// Double-clicks a cell of a grid as the user does.
inline void doubleClick(platform::FlexGrid* grid, int row, int col = 1)
{
    // QVERIFY2 returns only from this helper on failure, so the calling test goes on and fails
    // later, at its next check.
    QTableWidgetItem* item = grid->item(row, col);
    QVERIFY2(item, "no such cell");
    grid->scrollToItem(item);
    // The click point is the cell's centre in viewport coordinates; scrolling to the item first
    // keeps that point on screen for rows far down, such as row 206 in pickerGrowsPastItsRows.
    const QPoint at = grid->visualItemRect(item).center();
    // A single click comes first, as in a real double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Opens the visit picker from the certificate and double-clicks a row of it.
inline void pickVisit(bim_takmili* w, int row)
{
    w->Command3->click();
    // The picker is the one window of its type, loaded by the Command3 click.
    auto* picker = platform::Forms::get<moraje4rep>();
    // The picker must be shown before visualItemRect gives a position that a click can reach.
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    doubleClick(picker->MSHFlexGrid1, row);
}

}  // namespace certificate_test
