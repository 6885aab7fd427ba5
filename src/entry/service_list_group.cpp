/*
 * Wires an entry window's service-list groups and serves them to the selection dialogs.
 * wireServiceLists stores the window's member pointers and connects each group's opener and copy
 * control. The dialog-facing accessors read those pointers at the time of the call. switchGroups
 * enables the first groups and empties the rest. replaceScratchList copies one scratch table over
 * another and reopens the target's recordset. Groups and scratch lists are numbered from 1, so
 * group g is element g-1.
 */
#include "service_list_group.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/typing.h"
#include "platform/xpcombo.h"

namespace entry {

namespace {

// A recordset the window has closed (it is being unloaded) refuses the dialog's step.
clinic::Recordset& open(const std::unique_ptr<clinic::Recordset>* rs)
{
    // Either the pointer or the window's member may be null; both cases raise DbError instead of
    // dereferencing.
    if (!rs || !*rs)
        throw clinic::DbError(QStringLiteral("the entry window is closed"));
    return **rs;
}

}  // namespace

void ServiceListHost::wireServiceLists(ServiceListWiring wiring)
{
    m_wiring = std::move(wiring);
    for (const ServiceListGroup& g : m_wiring.groups) {
        platform::limitTyping(g.kBox, kBoxTypingLimit);
        platform::declareKind(g.kBox, platform::ValueKind::Number);
        // A group without an open handler keeps its opener unconnected.
        if (g.open)
            QObject::connect(g.opener, &QPushButton::clicked, g.opener, g.open);
        // Groups without a copy control or copy handler get only the K-box setup and the opener.
        if (!g.copy || !g.copyStep)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(g.copy))
            wireCopyCombo(combo, g.copyStep);
        else if (auto* button = qobject_cast<QPushButton*>(g.copy)) {
            QObject::connect(button, &QPushButton::clicked, button, g.copyStep);
            // "= K1" reads left to right also in the right-to-left window.
            button->setText(QChar(0x200E) + button->text() + QChar(0x200E));
        }
    }
}

clinic::Recordset& ServiceListHost::serviceCatalogue() { return open(m_wiring.catalogue); }

clinic::Recordset& ServiceListHost::insurerRecordset() { return open(m_wiring.insurers); }

clinic::Recordset& ServiceListHost::scratchList(int list) { return open(m_wiring.scratch.at(list - 1)); }

QString ServiceListHost::prescriptionKey() const { return m_wiring.key->text(); }

QString ServiceListHost::insurerText() const { return m_wiring.insurer->Text(); }

void ServiceListHost::setServiceCodes(int list, const QStringList& codes)
{
    listBox(list)->clear();
    listBox(list)->addItems(codes);
}

void ServiceListHost::setKTotal(int list, const QString& text) { kBox(list)->setText(text); }

QLineEdit* ServiceListHost::kBox(int group) const { return m_wiring.groups.at(group - 1).kBox; }

QListWidget* ServiceListHost::listBox(int group) const { return m_wiring.groups.at(group - 1).listBox; }

QPushButton* ServiceListHost::dialogButton(int group) const { return m_wiring.groups.at(group - 1).opener; }

bool ServiceListHost::groupInUse(int group) const
{
    // isEnabledTo the window: a K box disabled itself, or through a parent below the window, is
    // not in use, whatever the window's own state.
    return kBox(group)->isEnabledTo(m_wiring.window);
}

void ServiceListHost::switchGroups(int on)
{
    for (int g = 1; g <= groupCount(); ++g) {
        const ServiceListGroup& group = m_wiring.groups.at(g - 1);
        // With on at 2 and four groups, groups 1 and 2 are enabled, and groups 3 and 4 are
        // disabled with their K text and codes cleared.
        const bool enabled = g <= on;
        group.kBox->setEnabled(enabled);
        group.opener->setEnabled(enabled);
        if (group.copy)
            group.copy->setEnabled(enabled);
        if (!enabled) {
            setBoxText(group.kBox, QString());
            group.listBox->clear();
        }
    }
}

void ServiceListHost::replaceScratchList(int target, int source)
{
    if (!m_wiring.dbs || !*m_wiring.dbs)
        throw clinic::DbError(QStringLiteral("the entry window is closed"));
    clinic::Connection& c = **m_wiring.dbs;
    copyScratchList(c, target, source);
    *m_wiring.scratch.at(target - 1) = std::make_unique<clinic::Recordset>(c, scratchTables().at(target - 1));
}

int ServiceListHost::thirdListSource(const QString& comboText)
{
    // Only an exact match picks list 1; any other text, empty text included, picks list 2.
    return comboText == QLatin1String("K3=K1") ? 1 : 2;
}

void ServiceListHost::wireCopyCombo(QComboBox* combo, const std::function<void()>& copy)
{
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A pick may fire both currentTextChanged and activated, so the copy can run twice for a
    // single pick.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, copy);
    QObject::connect(combo, &QComboBox::activated, combo, copy);
    if (combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, combo, copy);
}

}  // namespace entry
