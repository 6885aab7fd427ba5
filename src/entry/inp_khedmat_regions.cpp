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
#include "entry/region_list.h"
#include "dialogs/khedmat_select.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/box_number.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "pricing.h"

using dialogs::ServiceSelectionWindow;

namespace {

const int KeyEnter = 13;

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
    m_regions = entry::regionListOf(this);
    auto enter = [](void (inp_khedmat::*keyPress)(int&), inp_khedmat* w) {
        return [w, keyPress] { asEnter([&](int& key) { (w->*keyPress)(key); }); };
    };
    wireServiceLists(entry::serviceListsOf(
        this, {{Text34, ListBox1, Command7, nullptr, [this] { Command7_Click(); }, {}},
               {Text41, ListBox2, Command20, Command22, [this] { Command20_Click(); }, [this] { Command22_Click(); }},
               {Text36, ListBox3, Command24, Combo1, [this] { Command24_Click(); }, enter(&inp_khedmat::Combo1_KeyPress, this)},
               {Text42, ListBox4, Command26, Combo2, [this] { Command26_Click(); }, enter(&inp_khedmat::Combo2_KeyPress, this)}}));
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command23, &QPushButton::clicked, this, [this] { Command23_Click(); });
    Command7->installEventFilter(new Command7Keys(this));
}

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
    if (!m_regions->add(limit))
        return;
    const int position = List1->count();
    if (position <= 4)
        regionLabel(position)->setText(XPCombo7->Text());
    Text32->setText(Text18->Text());
    mohaseb();
}

// The region labels keep their titles and the groups do not shift: the lower count switches
// off the last group, whatever region went.
void inp_khedmat::Command23_Click()
{
    if (m_regions->removeSelected())
        mohaseb();
}

void inp_khedmat::List1_Click() { m_regions->codeClicked(); }

void inp_khedmat::List2_Click() { m_regions->selectNamed(); }

// ---------------------------------------------------------------------------------------------
// The groups follow the region count: 0 none, 1 to 3 that many, 4 or more all four; a
// negative or fractional count below 4 changes nothing.
void inp_khedmat::switchGroups()
{
    const double n = platform::numberInBox(Text25);
    if (n >= 4)
        ServiceListHost::switchGroups(4);
    else if (n == 0 || n == 1 || n == 2 || n == 3)
        ServiceListHost::switchGroups(static_cast<int>(n));
}

// ---------------------------------------------------------------------------------------------
// The groups' service dialogs and the copies into groups 2 to 4.

void inp_khedmat::Command7_Click() { openServiceDialog<khedmat_select>(1); }

void inp_khedmat::Command20_Click() { openServiceDialog<khedmat_select2>(2); }

void inp_khedmat::Command24_Click() { openServiceDialog<khedmat_select3>(3); }

void inp_khedmat::Command26_Click() { openServiceDialog<khedmat_select4>(4); }

void inp_khedmat::Command22_Click()
{
    entry::guarded(QStringLiteral("Error on Command22_Click_error"),
                   [&] { copyServiceList<khedmat_select2>(2, 1); });
}

void inp_khedmat::Combo1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    entry::guarded(QStringLiteral("Error on Combo1_KeyPress_error"), [&] {
        copyServiceList<khedmat_select3>(3, thirdListSource(Combo1->currentText()));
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
        copyServiceList<khedmat_select4>(4, source);
    });
}
