#pragma once
// The service-list groups of an entry window (the full, compact and reception windows): each
// group is a K total box, a list box of service codes, the "..." button of its selection
// dialog and, from the second group on, the control that copies another list into it. The
// window is the dialogs' owner through this one class: it hands over its recordsets, its key
// label and its insurer box once, and the groups, the dialogs' write-back, the switching by
// the region count and the list copies are the same in every window.

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "common/database.h"
#include "dialogs/khedmat_select.h"
#include "dialogs/service_list_owner.h"
#include "entry_support.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
namespace platform {
class XPCombo;
}

namespace entry {

struct ServiceListGroup {
    QLineEdit* kBox;
    QListWidget* listBox;
    QPushButton* opener;
    QWidget* copy;  // a button or a combo; nullptr for the first group
    std::function<void()> open;      // the window's handler of the opener
    std::function<void()> copyStep;  // the window's handler of the copy control
};

// What the window hands over: its own members, read at the moment of use (a recordset the
// window has closed, or reopened, is seen as it is then).
struct ServiceListWiring {
    QWidget* window = nullptr;
    std::unique_ptr<clinic::Connection>* dbs = nullptr;
    std::unique_ptr<clinic::Recordset>* catalogue = nullptr;  // kh
    std::unique_ptr<clinic::Recordset>* insurers = nullptr;   // bmm
    std::array<std::unique_ptr<clinic::Recordset>*, 4> scratch{};  // tmplstkh .. tmplstkh4
    QLabel* key = nullptr;                  // khdm
    platform::XPCombo* insurer = nullptr;   // XPCombo2
    QList<ServiceListGroup> groups;
};

// The wiring of an entry window, whose members carry the same names in every window.
template <class W> ServiceListWiring serviceListsOf(W* w, QList<ServiceListGroup> groups)
{
    ServiceListWiring s;
    s.window = w;
    s.dbs = &w->dbs;
    s.catalogue = &w->kh;
    s.insurers = &w->bmm;
    s.scratch = {&w->tmplstkh, &w->tmplstkh2, &w->tmplstkh3, &w->tmplstkh4};
    s.key = w->khdm;
    s.insurer = w->XPCombo2;
    s.groups = std::move(groups);
    return s;
}

// Typing limits of the groups' K boxes: a K total with two decimals ("102.25"); what the
// window writes there is never cut (typing.h).
constexpr int kBoxTypingLimit = 6;
// Amount boxes: a whole amount as the pricing writes it (15 digits, a point and a sign).
constexpr int amountTypingLimit = 17;

class ServiceListHost : public dialogs::ServiceListOwner {
public:
    // What the service-selection dialogs use of the window.
    clinic::Recordset& serviceCatalogue() override;
    clinic::Recordset& insurerRecordset() override;
    clinic::Recordset& scratchList(int list) override;
    QString prescriptionKey() const override;
    QString insurerText() const override;
    void setServiceCodes(int list, const QStringList& codes) override;
    void setKTotal(int list, const QString& text) override;
    QWidget* ownerWindow() override { return m_wiring.window; }

    // Group g (1 ..): its K total box, list box and dialog button.
    QLineEdit* kBox(int group) const;
    QListWidget* listBox(int group) const;
    QPushButton* dialogButton(int group) const;
    int groupCount() const { return static_cast<int>(m_wiring.groups.size()); }
    // A group is in use while its K box is enabled.
    bool groupInUse(int group) const;

protected:
    // Takes the window's members; the K boxes get their typing limit and their digits, the
    // openers and copy controls run the window's handlers (a copy combo as wireCopyCombo).
    void wireServiceLists(ServiceListWiring wiring);

    // The first `on` groups enabled, the others disabled with their K total and list box
    // emptied (their scratch lists keep their rows).
    void switchGroups(int on);

    // "...": shows the group's dialog for this window, fills it, enables the group's K box.
    template <class Dialog> void openServiceDialog(int group)
    {
        Dialog* d = dialogs::ServiceSelectionWindow::showFor<Dialog>(this);
        d->firstload();
        kBox(group)->setEnabled(true);
    }

    // Scratch list `target` becomes a copy of scratch list `source` (emptied when source is
    // 0); its dialog writes the list box and K total at once and closes, then the target's K
    // box shows the source's K total. A failure throws (the window reports it its own way).
    template <class Dialog> void copyServiceList(int target, int source)
    {
        replaceScratchList(target, source);
        auto* d = dialogs::ServiceSelectionWindow::showFor<Dialog>(this);
        d->firstload();
        d->cmdclick();
        if (source > 0)
            kBox(target)->setText(kBox(source)->text());
    }

    // The list a copy combo of group 3 names: "K3=K1" list 1, any other text list 2.
    static int thirdListSource(const QString& comboText);

    // A copy combo copies on a pick, on every change of its text and on Enter in it; typed
    // text never becomes an item.
    void wireCopyCombo(QComboBox* combo, const std::function<void()>& copy);

private:
    void replaceScratchList(int target, int source);

    ServiceListWiring m_wiring;
};

}  // namespace entry
