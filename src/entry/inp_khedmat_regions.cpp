// The prescription window's body regions and service lists: adding and removing regions
// within the insurer's limit, the four service-list groups that follow the region count, the
// service-selection dialogs of the groups and the copies of one list into another.

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/khedmat_select.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "pricing.h"

using dialogs::ServiceSelectionWindow;

namespace {

const int KeyEnter = 13;

QString scratchTable(int list) { return entry::scratchTables().at(list - 1); }

// Keys on the first group's dialog button: Enter, Down or Left to the next group's button,
// Up or Right back to the last session date.
class Command7Keys : public QObject {
public:
    Command7Keys(inp_khedmat* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Left:
            m_w->Command20->setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Right:
            m_w->Text35->setFocus();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    inp_khedmat* m_w;
};

// Runs a combo's copy as if Enter had been pressed in it.
template <class Handler> void asEnter(Handler&& handler)
{
    int key = KeyEnter;
    handler(key);
}

}  // namespace

void inp_khedmat::connectRegions()
{
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command23, &QPushButton::clicked, this, [this] { Command23_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command26, &QPushButton::clicked, this, [this] { Command26_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    Command7->installEventFilter(new Command7Keys(this));
    // "= K1" reads left to right also in the right-to-left window.
    Command22->setText(QChar(0x200E) + Command22->text() + QChar(0x200E));

    // A change of the text (typed or chosen), a click on an item and Enter all copy; typed
    // text never becomes an item.
    for (QComboBox* combo : {Combo1, Combo2}) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        auto copy = [this, combo] {
            asEnter([&](int& key) { combo == Combo1 ? Combo1_KeyPress(key) : Combo2_KeyPress(key); });
        };
        connect(combo, &QComboBox::currentTextChanged, this, copy);
        connect(combo, &QComboBox::activated, this, copy);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::returnPressed, this, copy);
    }
}

// ---------------------------------------------------------------------------------------------
// What the service-selection dialogs use of the window.

namespace {

// A recordset the window has closed (it is being unloaded) refuses the dialog's step.
clinic::Recordset& open(const std::unique_ptr<clinic::Recordset>& rs)
{
    if (!rs)
        throw clinic::DbError(QStringLiteral("the prescription window is closed"));
    return *rs;
}

}  // namespace

clinic::Recordset& inp_khedmat::serviceCatalogue() { return open(kh); }

clinic::Recordset& inp_khedmat::insurerRecordset() { return open(bmm); }

clinic::Recordset& inp_khedmat::scratchList(int list)
{
    const std::unique_ptr<clinic::Recordset>* const lists[] = {&tmplstkh, &tmplstkh2, &tmplstkh3,
                                                               &tmplstkh4};
    return open(*lists[list - 1]);
}

QString inp_khedmat::prescriptionKey() const { return khdm->text(); }

QString inp_khedmat::insurerText() const { return XPCombo2->Text(); }

void inp_khedmat::setServiceCodes(int list, const QStringList& codes)
{
    listBox(list)->clear();
    listBox(list)->addItems(codes);
}

void inp_khedmat::setKTotal(int list, const QString& text) { kBox(list)->setText(text); }

// ---------------------------------------------------------------------------------------------
// Regions.

void inp_khedmat::Command17_Click()
{
    // The insurer's limit on regions; no insurer (or none chosen) allows none.
    double limit = 0;
    if (bmm && !bmm->isEmpty()
        && bmm->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), XPCombo2->Text())))
        limit = bmm->isNull(QStringLiteral("tedad_ozv"))
                    ? 0
                    : bmm->value(QStringLiteral("tedad_ozv")).toDouble();
    if (!(pricing::boxNumber(Text24->text()) > 0) || !(List1->count() < limit))
        return;

    List1->addItem(Text24->text());
    List2->addItem(XPCombo7->Text());
    Text25->setText(NumberText(pricing::boxNumber(Text25->text()) + 1));
    const int position = List1->count();
    if (position <= 4)
        regionLabel(position)->setText(XPCombo7->Text());
    Text32->setText(Text18->Text());
    mohaseb();
}

void inp_khedmat::Command23_Click()
{
    const int row = List1->currentRow();
    if (row < 0 || !List1->item(row)->isSelected())
        return;
    delete List1->takeItem(row);
    if (row < List2->count())
        delete List2->takeItem(row);
    const double n = pricing::boxNumber(Text25->text());
    if (n > 0) {
        Text25->setText(NumberText(n - 1));
        mohaseb();
    }
}

void inp_khedmat::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text24->setText(item->text());
}

void inp_khedmat::List2_Click()
{
    const int row = List2->currentRow();
    if (row < 0)
        return;
    auto selectRegion = [this, row] {
        if (row < List1->count()) {
            List1->setCurrentRow(row);
            List1_Click();
        }
    };
    selectRegion();
    const QString title = List2->item(row)->text();
    entry::guarded(QStringLiteral("Error on List2_Click_error"), [&] {
        if (oz->findFirst(clinic::Criteria::text(QStringLiteral("o_name"), title))) {
            XPCombo7->setText(oz->text(QStringLiteral("o_name")));
            Text24->setText(oz->text(QStringLiteral("o_autocode")));
            selectRegion();
        } else {
            XPCombo7->setText(QString());
            Text24->setText(QStringLiteral("0"));
            List1->scrollToTop();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The groups follow the region count: 0 none, 1 to 3 that many, 4 or more all four; a
// negative or fractional count below 4 changes nothing.
void inp_khedmat::switchGroups()
{
    const double n = pricing::boxNumber(Text25->text());
    int on;
    if (n >= 4)
        on = 4;
    else if (n == 0 || n == 1 || n == 2 || n == 3)
        on = static_cast<int>(n);
    else
        return;

    QPushButton* const openers[] = {Command7, Command20, Command24, Command26};
    QWidget* const copies[] = {nullptr, Command22, Combo1, Combo2};
    for (int g = 1; g <= 4; ++g) {
        const bool enabled = g <= on;
        kBox(g)->setEnabled(enabled);
        openers[g - 1]->setEnabled(enabled);
        if (copies[g - 1])
            copies[g - 1]->setEnabled(enabled);
        if (!enabled) {
            entry::setBoxText(kBox(g), QString());
            listBox(g)->clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The groups' service dialogs.

namespace {

template <class Dialog> Dialog* openDialog(inp_khedmat* w, int group)
{
    Dialog* d = ServiceSelectionWindow::showFor<Dialog>(w);
    d->firstload();
    w->kBox(group)->setEnabled(true);
    return d;
}

void copyList(inp_khedmat* w, int target, int source) { entry::copyScratchList(*w->dbs, target, source); }

}  // namespace

void inp_khedmat::Command7_Click() { openDialog<khedmat_select>(this, 1); }

void inp_khedmat::Command20_Click() { openDialog<khedmat_select2>(this, 2); }

void inp_khedmat::Command24_Click() { openDialog<khedmat_select3>(this, 3); }

void inp_khedmat::Command26_Click() { openDialog<khedmat_select4>(this, 4); }

// Each copy replaces the target's scratch rows by the source's, lets the target's dialog write
// the list box and K total at once, then shows the source's K total in the target's box.
void inp_khedmat::Command22_Click()
{
    entry::guarded(QStringLiteral("Error on Command22_Click_error"), [&] {
        copyList(this, 2, 1);
        tmplstkh2 = std::make_unique<clinic::Recordset>(*dbs, scratchTable(2));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select2>(this);
        d->firstload();
        d->cmdclick();
        Text41->setText(Text34->text());
    });
}

void inp_khedmat::Combo1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    entry::guarded(QStringLiteral("Error on Combo1_KeyPress_error"), [&] {
        const bool fromFirst = Combo1->currentText() == QLatin1String("K3=K1");
        copyList(this, 3, fromFirst ? 1 : 2);
        tmplstkh3 = std::make_unique<clinic::Recordset>(*dbs, scratchTable(3));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select3>(this);
        d->firstload();
        d->cmdclick();
        Text36->setText((fromFirst ? Text34 : Text41)->text());
    });
}

void inp_khedmat::Combo2_KeyPress(int& KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    entry::guarded(QStringLiteral("Error on Combo2_KeyPress_error"), [&] {
        const QString text = Combo2->currentText();
        const int source = text == QLatin1String("K4=K1")   ? 1
                           : text == QLatin1String("K4=K2") ? 2
                           : text == QLatin1String("K4=K3") ? 3
                                                            : 0;
        copyList(this, 4, source);
        tmplstkh4 = std::make_unique<clinic::Recordset>(*dbs, scratchTable(4));
        auto* d = ServiceSelectionWindow::showFor<khedmat_select4>(this);
        d->firstload();
        d->cmdclick();
        if (source > 0)
            Text42->setText(kBox(source)->text());
    });
}
