// The compact claim window's body regions and service lists: regions within the insurer's
// limit, the three service-list groups that follow the region count, the groups' dialogs and
// the copies of one list into another, on the shared region list and service-list groups.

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
#include "platform/box_number.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"

using dialogs::ServiceSelectionWindow;

namespace {

const int KeyEnter = 13;

}  // namespace

void inp_khedmat_min::connectRegions()
{
    m_regions = entry::regionListOf(this);
    auto enter = [this] {
        int key = KeyEnter;
        Combo1_KeyPress(key);
    };
    wireServiceLists(entry::serviceListsOf(
        this, {{Text34, ListBox1, Command7, nullptr, [this] { Command7_Click(); }, {}},
               {Text41, ListBox2, Command20, Command22, [this] { Command20_Click(); }, [this] { Command22_Click(); }},
               {Text36, ListBox3, Command24, Combo1, [this] { Command24_Click(); }, enter}}));
    // Amounts as the pricing writes them.
    for (QLineEdit* box : {Text21, Text22, Text23, Text28, Text31})
        platform::limitTyping(box, entry::amountTypingLimit);
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// ---------------------------------------------------------------------------------------------
// Regions. The limit is the tedad_ozv of the insurer whose title is the text of the insurer
// box (found as every title is); a full list, no such insurer or no region in hand add nothing, silently.
void inp_khedmat_min::Command17_Click()
{
    entry::silent([&] {
        double limit = 0;
        if (bmm && !bmm->isEmpty()
            && bmm->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), XPCombo2->Text())))
            limit = bmm->isNull(QStringLiteral("tedad_ozv")) ? 0 : bmm->value(QStringLiteral("tedad_ozv")).toDouble();
        if (m_regions->add(limit))
            mohaseb();
    });
}

void inp_khedmat_min::Command6_Click()
{
    entry::silent([&] {
        if (m_regions->removeSelected())
            mohaseb();
    });
}

void inp_khedmat_min::List1_Click() { m_regions->codeClicked(); }

void inp_khedmat_min::List2_Click() { m_regions->selectNamed(); }

// ---------------------------------------------------------------------------------------------
// The groups follow the region count: none for 0, one for 1, two for 2, all three for any
// whole count from 3 up; a negative or fractional count changes nothing.
void inp_khedmat_min::switchGroups()
{
    const double n = platform::numberInBox(Text25);
    if (n >= 3 && n == static_cast<qint64>(n))
        ServiceListHost::switchGroups(3);
    else if (n == 0 || n == 1 || n == 2)
        ServiceListHost::switchGroups(static_cast<int>(n));
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat_min::Command7_Click() { openServiceDialog<khedmat_select_min>(1); }
void inp_khedmat_min::Command20_Click() { openServiceDialog<khedmat_select2_min>(2); }
void inp_khedmat_min::Command24_Click() { openServiceDialog<khedmat_select3_min>(3); }

void inp_khedmat_min::Command22_Click()
{
    entry::guarded(QStringLiteral("Error on Command22_Click_error"),
                   [&] { copyServiceList<khedmat_select2_min>(2, 1); });
}

void inp_khedmat_min::Combo1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    entry::guarded(QStringLiteral("Error on Combo1_KeyPress_error"), [&] {
        copyServiceList<khedmat_select3_min>(3, thirdListSource(Combo1->currentText()));
    });
}
