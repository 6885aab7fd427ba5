/*
 * Keeps the region code box, the name picker and the two parallel lists in step. The picker and
 * the code box look each other up in the aza recordset. add and removeSelected change a code and a
 * name at the same row, together with the count box, and a name selection moves the code list to
 * that row. m_lookingUp stops codeChanged from rewriting the picker while lookUpPicked writes the
 * code. m_selecting stops currentRowChanged from selecting again while rows are removed or
 * selected in code.
 */
#include "region_list.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>

#include "common/text_services.h"
#include "entry_support.h"
#include "platform/box_number.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "pricing.h"

namespace entry {

RegionList::RegionList(QObject* parent, const RegionControls& controls,
                       std::unique_ptr<clinic::Recordset>* regions)
    : QObject(parent), m_c(controls), m_regions(regions)
{
    // The count box is declared a number so numberInBox reads it.
    platform::declareKind(m_c.count, platform::ValueKind::Number);
    connect(m_c.picker, &platform::XPCombo::Change, this, [this] { lookUpPicked(); });
    // One selection for code and name, by mouse or by keys.
    connect(m_c.names, &QListWidget::currentRowChanged, this, [this] {
        if (!m_selecting)
            selectNamed();
    });
    connect(m_c.names, &QListWidget::itemClicked, this, [this] { selectNamed(); });
    connect(m_c.codes, &QListWidget::itemClicked, this, [this] { codeClicked(); });
}

void RegionList::codeClicked()
{
    if (QListWidgetItem* item = m_c.codes->currentItem())
        m_c.code->setText(item->text());
}

void RegionList::lookUpPicked()
{
    // The flag returns to its previous value on every exit, so codeChanged is muted only during
    // this lookup.
    const QScopedValueRollback<bool> busy(m_lookingUp, true);
    silent([&] {
        clinic::Recordset* oz = m_regions ? m_regions->get() : nullptr;
        // A name no region has empties the code, and add then refuses it, since an empty code is
        // not above 0.
        if (oz && oz->findFirst(clinic::Criteria::text(QStringLiteral("o_name"), m_c.picker->Text())))
            setBoxText(m_c.code, oz->text(QStringLiteral("o_autocode")));
        else
            setBoxText(m_c.code, QString());
    });
}

void RegionList::codeChanged()
{
    if (m_lookingUp)
        return;
    silent([&] {
        clinic::Recordset* oz = m_regions ? m_regions->get() : nullptr;
        if (!oz)
            return;
        if (oz->findFirst(clinic::Criteria::number(QStringLiteral("o_autocode"), m_c.code->text())))
            m_c.picker->setText(oz->text(QStringLiteral("o_name")));
        else
            m_c.picker->setText(QString());
    });
}

bool RegionList::add(double limit)
{
    // Both conditions must hold: with limit 4 and four codes listed, nothing is added. The count
    // rises by one from what its box reads, not from the list length.
    if (!(platform::numberInBox(m_c.code) > 0) || !(m_c.codes->count() < limit))
        return false;
    m_c.codes->addItem(m_c.code->text());
    m_c.names->addItem(m_c.picker->Text());
    m_c.count->setText(NumberText(platform::numberInBox(m_c.count) + 1));
    return true;
}

bool RegionList::removeSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    {
        const QScopedValueRollback<bool> quiet(m_selecting, true);
        // The code list may be shorter than the name list, so its row is removed only when it is
        // there.
        if (row < m_c.codes->count())
            delete m_c.codes->takeItem(row);
        delete m_c.names->takeItem(row);
        // Each removal needs a new pick.
        m_c.names->setCurrentRow(-1);
        m_c.names->clearSelection();
        m_c.codes->setCurrentRow(-1);
        m_c.codes->clearSelection();
    }
    const double n = platform::numberInBox(m_c.count);
    // The count stops at 0: a box that reads 0 or empty is left as it is.
    if (n > 0)
        m_c.count->setText(NumberText(n - 1));
    return true;
}

void RegionList::selectCodeRow(int row)
{
    if (row < 0 || row >= m_c.codes->count())
        return;
    m_c.codes->setCurrentRow(row);
    m_c.code->setText(m_c.codes->item(row)->text());
}

void RegionList::selectNamed()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QScopedValueRollback<bool> quiet(m_selecting, true);
    selectCodeRow(row);
    const QString name = m_c.names->item(row)->text();
    silent([&] {
        clinic::Recordset* oz = m_regions ? m_regions->get() : nullptr;
        if (oz && oz->findFirst(clinic::Criteria::text(QStringLiteral("o_name"), name))) {
            m_c.picker->setText(oz->text(QStringLiteral("o_name")));
            m_c.code->setText(oz->text(QStringLiteral("o_autocode")));
            // The listed code stays the one of this row.
            selectCodeRow(row);
        } else {
            m_c.picker->setText(QString());
            m_c.code->setText(QStringLiteral("0"));
        }
    });
}

int RegionList::selectedRow() const
{
    const int row = m_c.names->currentRow();
    // A current row that is not selected counts as none, as after removeSelected clears the
    // selection.
    if (row < 0 || row >= m_c.names->count() || !m_c.names->item(row)->isSelected())
        return -1;
    return row;
}

QStringList RegionList::codeItems() const
{
    QStringList out;
    for (int i = 0; i < m_c.codes->count(); ++i)
        out << m_c.codes->item(i)->text();
    return out;
}

}  // namespace entry
