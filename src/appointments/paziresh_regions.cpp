// The reception window's body regions and service lists: regions added within the insurer's
// limit, the three service groups that follow the region count, the service-selection dialogs
// of lists 1 to 3 (the compact window's design, serving this window) and the list copies.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/khedmat_select.h"
#include "entry/entry_support.h"
#include "entry/pricing.h"
#include "paziresh.h"
#include "platform/xpcombo.h"
#include "refdata/registry_support.h"

using clinic::Criteria;
using dialogs::ServiceSelectionWindow;

void paziresh::connectRegions()
{
    connect(XPCombo7, &platform::XPCombo::Change, this, [this] { XPCombo7_Change(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Text25, &QLineEdit::textChanged, this, [this] { Text25_Change(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    // "= K1" reads left to right also in the right-to-left window.
    Command22->setText(QChar(0x200E) + Command22->text() + QChar(0x200E));
    // A change of the text (typed or chosen), a click on an item and Enter all copy.
    connect(Combo1, &QComboBox::currentTextChanged, this, [this] { Combo1_Change(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Change(); });
    if (Combo1->lineEdit())
        connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, [this] { Combo1_Change(); });
}

// ---------------------------------------------------------------------------------------------
// What the service-selection dialogs use of the window.

namespace {

QString scratchTable(int list) { return entry::scratchTables().at(list - 1); }

// A recordset the window has closed (it is being unloaded) refuses the dialog's step.
clinic::Recordset& open(const std::unique_ptr<clinic::Recordset>& rs)
{
    if (!rs)
        throw clinic::DbError(QStringLiteral("the reception window is closed"));
    return *rs;
}

}  // namespace

clinic::Recordset& paziresh::serviceCatalogue() { return open(kh); }

clinic::Recordset& paziresh::insurerRecordset() { return open(bmm); }

clinic::Recordset& paziresh::scratchList(int list)
{
    const std::unique_ptr<clinic::Recordset>* const lists[] = {&tmplstkh, &tmplstkh2, &tmplstkh3,
                                                               &tmplstkh4};
    return open(*lists[list - 1]);
}

QString paziresh::prescriptionKey() const { return khdm->text(); }

QString paziresh::insurerText() const { return XPCombo2->Text(); }

void paziresh::setServiceCodes(int list, const QStringList& codes)
{
    listBox(list)->clear();
    listBox(list)->addItems(codes);
}

void paziresh::setKTotal(int list, const QString& text) { kBox(list)->setText(text); }

// ---------------------------------------------------------------------------------------------
// Regions.

void paziresh::XPCombo7_Change()
{
    entry::silent([&] {
        if (oz && oz->findFirst(Criteria::text(QStringLiteral("o_name"), XPCombo7->Text())))
            Text24->setText(oz->text(QStringLiteral("o_autocode")));
        else
            Text24->setText(QString());
    });
}

// Adds the region in XPCombo7 while the insurer's limit allows; a refused add says nothing.
void paziresh::Command17_Click()
{
    double limit = 0;
    entry::silent([&] {
        if (const auto insurer = chosenInsurer())
            limit = insurer->value(QStringLiteral("tedad_ozv")).toDouble();
    });
    if (!(pricing::boxNumber(Text24->text()) > 0) || !(List1->count() < limit))
        return;
    List1->addItem(Text24->text());
    List2->addItem(XPCombo7->Text());
    Text25->setText(NumberText(pricing::boxNumber(Text25->text()) + 1));
    mohaseb();
}

void paziresh::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text24->setText(item->text());
}

void paziresh::List2_Click()
{
    const int row = List2->currentRow();
    if (row < 0 || !oz)
        return;
    const QString title = List2->item(row)->text();
    entry::silent([&] {
        if (oz->findFirst(Criteria::text(QStringLiteral("o_name"), title))) {
            XPCombo7->setText(oz->text(QStringLiteral("o_name")));
            Text24->setText(oz->text(QStringLiteral("o_autocode")));
            if (row < List1->count()) {
                List1->setCurrentRow(row);
                List1_Click();
            }
        } else {
            XPCombo7->setText(QString());
            Text24->setText(QStringLiteral("0"));
        }
    });
}

// Removes the selected region from both lists and lowers the count.
void paziresh::Command6_Click()
{
    const int row = List1->currentRow();
    if (row >= 0 && List1->item(row)->isSelected()) {
        delete List1->takeItem(row);
        const int named = List2->currentRow();
        if (named >= 0 && named < List2->count())
            delete List2->takeItem(named);
    }
    const double n = pricing::boxNumber(Text25->text());
    if (n > 0) {
        Text25->setText(NumberText(n - 1));
        mohaseb();
    }
}

// ---------------------------------------------------------------------------------------------
// The region count: the price, then the groups; the groups switched off have emptied their K
// totals, whose change prices again.
void paziresh::Text25_Change()
{
    mohaseb();
    switchGroups();
}

// 0 none, 1 and 2 that many, 3 or 4 all three; any other count changes nothing. A group
// switched off keeps its scratch list (the save leaves it out).
void paziresh::switchGroups()
{
    const double n = pricing::boxNumber(Text25->text());
    int on;
    if (n == 0 || n == 1 || n == 2 || n == 3)
        on = static_cast<int>(n);
    else if (n == 4)
        on = 3;
    else
        return;
    QWidget* const copies[] = {nullptr, Command22, Combo1};
    for (int g = 1; g <= 3; ++g) {
        const bool enabled = g <= on;
        kBox(g)->setEnabled(enabled);
        dialogButton(g)->setEnabled(enabled);
        if (copies[g - 1])
            copies[g - 1]->setEnabled(enabled);
        if (!enabled) {
            entry::setBoxText(kBox(g), QString());
            listBox(g)->clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The groups' service dialogs and the copies.

namespace {

template <class Dialog> void openDialog(paziresh* w, int group)
{
    Dialog* d = ServiceSelectionWindow::showFor<Dialog>(w);
    d->firstload();
    w->kBox(group)->setEnabled(true);
}

}  // namespace

void paziresh::Command7_Click() { openDialog<khedmat_select_min>(this, 1); }

void paziresh::Command20_Click() { openDialog<khedmat_select2_min>(this, 2); }

void paziresh::Command24_Click() { openDialog<khedmat_select3_min>(this, 3); }

// Replaces a scratch list by a copy of another, all or nothing.
void paziresh::copyList(int target, int source)
{
    clinic::Transaction t(*dbs);
    clinic::deleteWhere(*dbs, scratchTable(target));
    clinic::insertSelect(*dbs, scratchTable(target), scratchTable(source));
    t.commit();
}

void paziresh::Command22_Click()
{
    registry::guarded("Command22_Click", [&] {
        copyList(2, 1);
        tmplstkh2 = std::make_unique<clinic::Recordset>(*dbs, scratchTable(2));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select2_min>(this);
        d->firstload();
        d->cmdclick();
        Text41->setText(Text34->text());
    });
}

void paziresh::Combo1_Change()
{
    if (!dbs)
        return;
    registry::guarded("Combo1_Change", [&] {
        const bool fromFirst = Combo1->currentText() == QLatin1String("K3=K1");
        copyList(3, fromFirst ? 1 : 2);
        tmplstkh3 = std::make_unique<clinic::Recordset>(*dbs, scratchTable(3));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select3_min>(this);
        d->firstload();
        d->cmdclick();
        Text36->setText((fromFirst ? Text34 : Text41)->text());
    });
}
