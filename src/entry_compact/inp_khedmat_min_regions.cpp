// The compact claim window's body regions and service lists: regions within the insurer's
// limit, the three service-list groups that follow the region count, the groups' dialogs and
// the copies of one list into another. The window is the dialogs' ServiceListOwner.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/khedmat_select.h"
#include "entry/entry_support.h"
#include "entry/pricing.h"
#include "inp_khedmat_min.h"
#include "platform/xpcombo.h"

using dialogs::ServiceSelectionWindow;

namespace {

const int KeyEnter = 13;

// A recordset the window has closed (it is being unloaded) refuses the dialog's step.
clinic::Recordset& open(const std::unique_ptr<clinic::Recordset>& rs)
{
    if (!rs)
        throw clinic::DbError(QStringLiteral("the compact claim window is closed"));
    return *rs;
}

template <class Dialog> void openDialog(inp_khedmat_min* w, int group)
{
    Dialog* d = ServiceSelectionWindow::showFor<Dialog>(w);
    d->firstload();
    w->kBox(group)->setEnabled(true);
}

}  // namespace

void inp_khedmat_min::connectRegions()
{
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    // A pick and a change of the text copy as Enter does.
    auto copy = [this] {
        int key = KeyEnter;
        Combo1_KeyPress(key);
    };
    connect(Combo1, &QComboBox::activated, this, copy);
    connect(Combo1, &QComboBox::currentTextChanged, this, copy);
}

// ---------------------------------------------------------------------------------------------
clinic::Recordset& inp_khedmat_min::serviceCatalogue() { return open(kh); }
clinic::Recordset& inp_khedmat_min::insurerRecordset() { return open(bmm); }

clinic::Recordset& inp_khedmat_min::scratchList(int list)
{
    const std::unique_ptr<clinic::Recordset>* const lists[] = {&tmplstkh, &tmplstkh2, &tmplstkh3,
                                                               &tmplstkh4};
    return open(*lists[list - 1]);
}

QString inp_khedmat_min::prescriptionKey() const { return khdm->text(); }
QString inp_khedmat_min::insurerText() const { return XPCombo2->Text(); }

void inp_khedmat_min::setServiceCodes(int list, const QStringList& codes)
{
    listBox(list)->clear();
    listBox(list)->addItems(codes);
}

void inp_khedmat_min::setKTotal(int list, const QString& text) { kBox(list)->setText(text); }

// ---------------------------------------------------------------------------------------------
// Regions. The limit is the tedad_ozv of the insurer whose stored title is the trimmed text of
// the insurer box; a full list, no such insurer or no region in hand add nothing, silently.
void inp_khedmat_min::Command17_Click()
{
    entry::silent([&] {
        double limit = 0;
        if (bmm && !bmm->isEmpty()
            && bmm->findFirst(clinic::Criteria::raw(QStringLiteral("bim_name = ?"), {XPCombo2->Text().trimmed()})))
            limit = bmm->isNull(QStringLiteral("tedad_ozv")) ? 0 : bmm->value(QStringLiteral("tedad_ozv")).toDouble();
        if (!(List1->count() < limit) || !(pricing::boxNumber(Text24->text()) > 0))
            return;
        List1->addItem(Text24->text());
        List2->addItem(XPCombo7->Text());
        Text25->setText(NumberText(pricing::boxNumber(Text25->text()) + 1));
        mohaseb();
    });
}

void inp_khedmat_min::Command6_Click()
{
    entry::silent([&] {
        const int row = List2->currentRow();
        if (row < 0 || !List2->item(row)->isSelected())
            return;
        if (row < List1->count())
            delete List1->takeItem(row);
        delete List2->takeItem(row);
        List2->clearSelection();
        List2->setCurrentRow(-1);
        const double n = pricing::boxNumber(Text25->text());
        if (n > 0) {
            Text25->setText(NumberText(n - 1));
            mohaseb();
        }
    });
}

void inp_khedmat_min::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text24->setText(item->text());
}

void inp_khedmat_min::List2_Click()
{
    const int row = List2->currentRow();
    if (row < 0)
        return;
    const QString title = List2->item(row)->text();
    entry::silent([&] {
        if (oz->findFirst(clinic::Criteria::text(QStringLiteral("o_name"), title))) {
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

// ---------------------------------------------------------------------------------------------
// The groups follow the region count: none for 0, one for 1, two for 2, all three for any
// whole count from 3 up; a negative or fractional count changes nothing.
void inp_khedmat_min::switchGroups()
{
    const double n = pricing::boxNumber(Text25->text());
    int on;
    if (n >= 3 && n == static_cast<qint64>(n))
        on = 3;
    else if (n == 0 || n == 1 || n == 2)
        on = static_cast<int>(n);
    else
        return;
    QWidget* const copies[] = {nullptr, Command22, Combo1};
    for (int g = 1; g <= 3; ++g) {
        const bool enabled = g <= on;
        kBox(g)->setEnabled(enabled);
        opener(g)->setEnabled(enabled);
        if (copies[g - 1])
            copies[g - 1]->setEnabled(enabled);
        if (!enabled) {
            entry::setBoxText(kBox(g), QString());
            listBox(g)->clear();
        }
    }
}

bool inp_khedmat_min::groupInUse(int group) const
{
    return kBox(group)->isEnabledTo(const_cast<inp_khedmat_min*>(this));
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat_min::Command7_Click() { openDialog<khedmat_select_min>(this, 1); }
void inp_khedmat_min::Command20_Click() { openDialog<khedmat_select2_min>(this, 2); }
void inp_khedmat_min::Command24_Click() { openDialog<khedmat_select3_min>(this, 3); }

// Each copy replaces the target's scratch rows by the source's, lets the target's dialog write
// the list box and K total at once, then shows the source's K total in the target's box.
void inp_khedmat_min::Command22_Click()
{
    entry::guarded(QStringLiteral("Error on Command22_Click_error"), [&] {
        entry::copyScratchList(*dbs, 2, 1);
        tmplstkh2 = std::make_unique<clinic::Recordset>(*dbs, entry::scratchTables().at(1));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select2_min>(this);
        d->firstload();
        d->cmdclick();
        Text41->setText(Text34->text());
    });
}

void inp_khedmat_min::Combo1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    entry::guarded(QStringLiteral("Error on Combo1_KeyPress_error"), [&] {
        const bool fromFirst = Combo1->currentText() == QLatin1String("K3=K1");
        entry::copyScratchList(*dbs, 3, fromFirst ? 1 : 2);
        tmplstkh3 = std::make_unique<clinic::Recordset>(*dbs, entry::scratchTables().at(2));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select3_min>(this);
        d->firstload();
        d->cmdclick();
        Text36->setText((fromFirst ? Text34 : Text41)->text());
    });
}
