/*
 * Lists the prescriptions of the patient whose key is in bim_takmili's bimcode and passes the one
 * double-clicked back. fill reads them through a connection of its own, one grid row each, the key
 * in a near-hidden last column. A double-click puts that key in the certificate's khdmt, calls
 * showing2, sets the four date boxes and unloads this window. Both fill and the double-click reach
 * the certificate through Forms::get, so it must be loaded.
 */
#include "reports/moraje4rep.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include "common/database.h"
#include "common/text_services.h"
#include "platform/flexgrid.h"
#include "refdata/registry_support.h"
#include "reports/bim_takmili.h"
#include "ui_moraje4rep.h"

namespace {
// Grid column indices, in the order header labels them.
enum Column { Number, FirstSession, LastSession, Key };
}  // namespace

moraje4rep::moraje4rep(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::moraje4rep>())
{
    ui->setupUi(this);
    MSHFlexGrid1 = ui->MSHFlexGrid1;
    MSHFlexGrid1->setCols(4);
    MSHFlexGrid1->setRows(MinimumRows);
    MSHFlexGrid1->setFixedRows(1);
    MSHFlexGrid1->setFixedCols(1);
    // The row-number column is narrow: its header is cut rather than replaced by dots.
    MSHFlexGrid1->setTextElideMode(Qt::ElideNone);
    connect(MSHFlexGrid1, &platform::FlexGrid::DblClick, this, [this] { MSHFlexGrid1_DblClick(); });
}

moraje4rep::~moraje4rep() = default;

void moraje4rep::header()
{
    // Widths are in twips; the key column's 10 keeps it out of sight while TextMatrix can still
    // read it.
    static const struct { int twips; const char* text; } columns[] = {
        {400, "رديف "}, {1500, "تاريخ مراجعه"}, {1500, "تاريخ پايان مراجعه"}, {10, "کد خدمت"}};
    for (int c = 0; c < 4; ++c) {
        MSHFlexGrid1->setTextMatrix(0, c, QString::fromUtf8(columns[c].text));
        MSHFlexGrid1->setColWidth(c, columns[c].twips);
    }
}

void moraje4rep::Form_Load() { fill(); }

void moraje4rep::fill()
{
    // Resetting to MinimumRows drops the rows of a previous patient before the new list is
    // written.
    MSHFlexGrid1->Clear();
    MSHFlexGrid1->setRows(MinimumRows);
    header();
    // The patient key is read once, before the query.
    const QString patient = platform::Forms::get<bim_takmili>()->bimcode->text();
    registry::guarded("Form_Load", [&] {
        struct Visit { QString key, first, last; };
        QList<Visit> visits;
        {
            // The connection lives only for this block and closes before the grid is filled.
            clinic::Connection c;
            const clinic::Criteria mine = clinic::Criteria::number(QStringLiteral("bimar_code"), patient);
            auto q = c.exec(QStringLiteral("SELECT kh_autocode, kh_date, kh_end_date FROM khadamat WHERE ")
                                     + mine.sql + QStringLiteral(" ORDER BY rowid"),
                                 mine.params);
            while (q.next())
                visits.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
        // Every prescription gets its row, however many the patient has.
        if (visits.size() + 1 > MinimumRows)
            MSHFlexGrid1->setRows(visits.size() + 1);
        // Example: 12 prescriptions make the grid 13 rows, numbered 1 to 12 under the header.
        for (int r = 1; r <= visits.size(); ++r) {
            const Visit& v = visits.at(r - 1);
            MSHFlexGrid1->setTextMatrix(r, Number, QString::number(r));
            MSHFlexGrid1->setTextMatrix(r, FirstSession, v.first);
            MSHFlexGrid1->setTextMatrix(r, LastSession, v.last);
            MSHFlexGrid1->setTextMatrix(r, Key, v.key);
        }
    });
}

void moraje4rep::MSHFlexGrid1_DblClick()
{
    const int row = MSHFlexGrid1->Row();
    // The header row is not a prescription (the grid's fixed row is never the current one).
    if (row < MSHFlexGrid1->FixedRows())
        return;
    bim_takmili* cert = platform::Forms::get<bim_takmili>();
    const QString key = MSHFlexGrid1->TextMatrix(row, Key);
    // Rows past the last prescription hold no key, so khdmt and showing2 are skipped; their empty
    // dates are still copied and the window still closes.
    if (LeadingNumber(key) > 0) {
        cert->khdmt->setText(key);
        cert->showing2();
    }
    // Written after showing2, so these dates replace the ones it copied from MaskEdBox1 and 2.
    cert->MaskEdBox1->setText(MSHFlexGrid1->TextMatrix(row, FirstSession));
    cert->MaskEdBox3->setText(MSHFlexGrid1->TextMatrix(row, FirstSession));
    cert->MaskEdBox2->setText(MSHFlexGrid1->TextMatrix(row, LastSession));
    cert->MaskEdBox4->setText(MSHFlexGrid1->TextMatrix(row, LastSession));
    platform::Forms::unload<moraje4rep>();
}
