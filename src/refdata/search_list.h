#pragma once
// The lists of the search dialogs: a list view over a model that holds the keys of the rows
// listed and reads their texts a page at a time as the view shows them, so that a list of
// every patient costs one key query, not one item per row. Rows have one height, so the view
// never measures them. Offers what the dialogs ask of a list box: count, entry text, the
// current and selected entry, and a signal when the selection changes.

#include <QListView>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace registry {

class SearchList : public QListView {
    Q_OBJECT
public:
    // Reads the entry texts of these keys, in their order.
    using Fetch = std::function<QStringList(const QVector<qint64>& keys)>;

    explicit SearchList(QWidget* parent = nullptr);

    // Replaces the entries by one per key; nothing is selected afterwards.
    void setRows(QVector<qint64> keys, Fetch fetch);
    void clear();

    int count() const;
    QString text(int row) const;
    qint64 key(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The text of the selected entry, empty when none is selected.
    QString selectedText() const;
    bool hasSelection() const;

signals:
    void itemSelectionChanged();

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace registry
