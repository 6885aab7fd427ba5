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
#include "platform/box_number.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/registry_support.h"

using dialogs::ServiceSelectionWindow;

void paziresh::connectRegions()
{
    m_regions = entry::regionListOf(this);
    wireServiceLists(entry::serviceListsOf(
        this, {{Text34, ListBox1, Command7, nullptr, [this] { Command7_Click(); }, {}},
               {Text41, ListBox2, Command20, Command22, [this] { Command20_Click(); }, [this] { Command22_Click(); }},
               {Text36, ListBox3, Command24, Combo1, [this] { Command24_Click(); }, [this] { Combo1_Change(); }}}));
    for (QLineEdit* box : {Text21, Text23})
        platform::limitTyping(box, entry::amountTypingLimit);
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Text25, &QLineEdit::textChanged, this, [this] { Text25_Change(); });
}

// ---------------------------------------------------------------------------------------------
// Regions.

void paziresh::XPCombo7_Change() { m_regions->lookUpPicked(); }

// Adds the region in XPCombo7 while the insurer's limit allows; a refused add says nothing.
void paziresh::Command17_Click()
{
    double limit = 0;
    entry::silent([&] {
        if (const auto insurer = chosenInsurer())
            limit = insurer->value(QStringLiteral("tedad_ozv")).toDouble();
    });
    if (m_regions->add(limit))
        mohaseb();
}

void paziresh::List1_Click() { m_regions->codeClicked(); }

void paziresh::List2_Click() { m_regions->selectNamed(); }

// Removes the selected region, code and name together, and lowers the count; with none
// selected nothing changes (the count keeps telling how many are listed).
void paziresh::Command6_Click()
{
    if (m_regions->removeSelected())
        mohaseb();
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
    const double n = platform::numberInBox(Text25);
    if (n == 0 || n == 1 || n == 2 || n == 3)
        ServiceListHost::switchGroups(static_cast<int>(n));
    else if (n == 4)
        ServiceListHost::switchGroups(3);
}

// ---------------------------------------------------------------------------------------------
// The groups' service dialogs and the copies.

void paziresh::Command7_Click() { openServiceDialog<khedmat_select_min>(1); }

void paziresh::Command20_Click() { openServiceDialog<khedmat_select2_min>(2); }

void paziresh::Command24_Click() { openServiceDialog<khedmat_select3_min>(3); }

void paziresh::Command22_Click()
{
    registry::guarded("Command22_Click", [&] { copyServiceList<khedmat_select2_min>(2, 1); });
}

void paziresh::Combo1_Change()
{
    if (!dbs)
        return;
    registry::guarded("Combo1_Change", [&] {
        copyServiceList<khedmat_select3_min>(3, thirdListSource(Combo1->currentText()));
    });
}
