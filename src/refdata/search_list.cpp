/*
 * Implements SearchList as a QListView over a private model that stores only row keys and a fetch
 * function. When the view asks for a text, the model reads the whole 128-row page around it
 * through the fetch and caches it. setRows resets the model, so the cached pages and the selection
 * go with the old rows. The other members turn list-box calls into model indexes and
 * selection-model queries.
 */
#include "search_list.h"

#include <QAbstractListModel>
#include <QHash>

namespace registry {

namespace {

// Keys of the listed rows; texts read in pages on demand and kept for a few pages.
class KeyListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QVector<qint64> keys, SearchList::Fetch fetch)
    {
        beginResetModel();
        m_keys = std::move(keys);
        m_fetch = std::move(fetch);
        // Cached pages belong to the old keys and fetch, so they are dropped inside the reset.
        m_pages.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_keys.size())
            return {};
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return text(index.row());
    }

    QString text(int row) const
    {
        // For example, row 300 is on page 2 (300 / 128). That page covers rows 256 to 383, and the
        // row's text is at index 44 of it.
        const int page = row / PageRows;
        auto it = m_pages.constFind(page);
        if (it == m_pages.constEnd()) {
            // The whole cache is dropped once it holds more than 64 pages, so it never exceeds 65.
            if (m_pages.size() > 64)
                m_pages.clear();
            const int from = page * PageRows;
            // mid gives fewer keys on the last page; 300 keys leave 44 on page 2.
            const QVector<qint64> keys = m_keys.mid(from, PageRows);
            QStringList texts;
            if (m_fetch) {
                // A failing read shows blank entries rather than breaking the view.
                try {
                    texts = m_fetch(keys);
                } catch (const std::exception&) {
                }
            }
            // Pads a short or failed reply with blanks, so each row of the page has an entry.
            while (texts.size() < keys.size())
                texts << QString();
            it = m_pages.insert(page, texts);
        }
        return it.value().value(row % PageRows);
    }

    // -1 for a row outside the keys.
    qint64 key(int row) const { return m_keys.value(row, -1); }

private:
    static constexpr int PageRows = 128;
    QVector<qint64> m_keys;
    SearchList::Fetch m_fetch;
    // mutable because the const data() and text() fill the cache.
    mutable QHash<int, QStringList> m_pages;
};

// The constructor installs a KeyListModel as the list's model, which this cast relies on.
KeyListModel* modelOf(const SearchList* list) { return static_cast<KeyListModel*>(list->model()); }

}  // namespace

SearchList::SearchList(QWidget* parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(new KeyListModel(this));
}

void SearchList::setRows(QVector<qint64> keys, Fetch fetch)
{
    modelOf(this)->setRows(std::move(keys), std::move(fetch));
}

void SearchList::clear() { setRows({}, {}); }

int SearchList::count() const { return modelOf(this)->rowCount(); }

QString SearchList::text(int row) const
{
    // Rows outside the list give an empty text without reading a page.
    return row >= 0 && row < count() ? modelOf(this)->text(row) : QString();
}

qint64 SearchList::key(int row) const { return modelOf(this)->key(row); }

int SearchList::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// A row outside the list gives an invalid index, which leaves no current item.
void SearchList::setCurrentRow(int row) { setCurrentIndex(model()->index(row, 0)); }

QString SearchList::selectedText() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // Selection is single, so the first selected index is the only one.
    return rows.isEmpty() ? QString() : text(rows.first().row());
}

bool SearchList::hasSelection() const { return selectionModel()->hasSelection(); }

void SearchList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // Emitted after the base class has updated, so listeners read the new selection.
    emit itemSelectionChanged();
}

}  // namespace registry
