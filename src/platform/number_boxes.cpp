#include "platform/number_boxes.h"

#include "platform/box_number.h"
#include "platform/messages.h"
#include "platform/value_readers.h"
#include "platform/xpcombo.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <optional>

namespace platform {

namespace {

// A label's text, or a radio button's or check box's that stands for the box beside it.
QString labelText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text().simplified();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w);
        button && (qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w)))
        return button->text().simplified().remove(u'&');
    return {};
}

// Where an item sits: its layout and its index there.
struct Place {
    QLayout *layout = nullptr;
    int index = -1;
};

// The places of `box` from the layout that holds it out to its parent widget's layout.
QList<Place> placesOf(const QWidget *box)
{
    const QWidget *parent = box->parentWidget();
    if (!parent || !parent->layout())
        return {};
    // Each layout with the place it sits in, found breadth first from the top.
    QHash<QLayout *, Place> outer;
    QList<QLayout *> open{parent->layout()};
    while (!open.isEmpty()) {
        QLayout *layout = open.takeFirst();
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == box) {
                QList<Place> places{{layout, i}};
                for (QLayout *l = layout; outer.contains(l); l = outer.value(l).layout)
                    places << outer.value(l);
                return places;
            }
            if (QLayout *inner = item->layout()) {
                outer.insert(inner, {layout, i});
                open << inner;
            }
        }
    }
    return {};
}

// The caption of the item at `place`: the nearest label before it in its row (no other box
// between), and in a grid the label heading its column.
QString captionAt(const Place &place)
{
    auto before = [](QLayoutItem *item) -> std::optional<QString> {
        if (!item || (!item->widget() && !item->layout()))
            return QString();  // an empty cell: look further
        if (const QString text = labelText(item->widget()); !text.isEmpty())
            return text;
        if (item->widget() && qobject_cast<QLabel *>(item->widget()))
            return QString();  // an empty label: look further
        return std::nullopt;   // another box: its label is not this one's
    };
    QString rowLabel, heading;
    if (auto *grid = qobject_cast<QGridLayout *>(place.layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(place.index, &row, &column, &rows, &columns);
        // A table of boxes: a label heads the column (its own cell, no span), and each row's
        // first label names the row, past the boxes of the columns before.
        if (row > 0)
            if (QLayoutItem *top = grid->itemAtPosition(0, column); top && top->widget()) {
                int r = 0, c = 0, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(top->widget()), &r, &c, &rs, &cs);
                if (c == column && cs == 1 && qobject_cast<QLabel *>(top->widget()))
                    heading = labelText(top->widget());
            }
        for (int c = column - 1; c >= 0 && rowLabel.isEmpty(); --c) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            const std::optional<QString> text = before(item);
            if (!text && heading.isEmpty())
                break;
            rowLabel = text.value_or(QString());
        }
    } else {
        for (int i = place.index - 1; i >= 0 && rowLabel.isEmpty(); --i) {
            const std::optional<QString> text = before(place.layout->itemAt(i));
            if (!text)
                break;
            rowLabel = *text;
        }
    }
    if (!heading.isEmpty() && !rowLabel.isEmpty())
        return heading + u' ' + rowLabel;
    return heading.isEmpty() ? rowLabel : heading;
}

QString layoutLabel(const QWidget *box)
{
    for (const Place &place : placesOf(box))
        if (const QString text = captionAt(place); !text.isEmpty())
            return text;
    return {};
}

// Each page and tab that holds `box` made the current one, so that the clerk sees it.
void bringIntoView(QWidget *box)
{
    for (QWidget *w = box; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
            stack->setCurrentWidget(w);
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
        }
    }
}

// A box the clerk can edit and has: a text the program wrote (a stored value, a figure it
// derived) is not the clerk's to mend.
bool editedByClerk(const QWidget *box, const QWidget *window)
{
    if (!box->isEnabledTo(const_cast<QWidget *>(window)))
        return false;
    const auto *combo = qobject_cast<const QComboBox *>(box);
    const QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<const QLineEdit *>(box);
    return line && !line->isReadOnly() && line->isModified();
}

} // namespace

QString boxCaption(const QWidget *box)
{
    if (const QString own = box->property(kCaptionProperty).toString(); !own.isEmpty())
        return own;
    if (const QWidget *window = box->window())
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == box && !label->text().isEmpty())
                return label->text().simplified().remove(u'&');
    if (const QString text = layoutLabel(box); !text.isEmpty())
        return text;
    return box->toolTip();
}

QList<QWidget *> boxesWithoutNumber(const QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // An editable combo's line edit is read as the combo.
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && holdsNoNumber(w)
            && editedByClerk(w, window))
            found << w;
    }
    return found;
}

bool numberBoxRead(QWidget *box)
{
    if (!holdsNoNumber(box))
        return true;
    Messages::ok(boxCaption(box) + QStringLiteral(" بدرستي وارد نشده است"));
    bringIntoView(box);
    box->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    return false;
}

// A code box the clerk typed into holds what the same text pasted gives (the blanks around it,
// a word after its digits left out): a save stores the code, never what typing left around it.
static void settleCodeBoxes(QWidget *window)
{
    const QList<QLineEdit *> boxes = window->findChildren<QLineEdit *>();
    for (QLineEdit *box : boxes) {
        if (valueKindOf(box) != ValueKind::Code || !box->isModified() || box->isReadOnly() || !box->isEnabled())
            continue;
        const QString code = readers::code(box->text());
        if (code == box->text())
            continue;
        box->setText(code);
        box->setModified(true);
    }
}

bool numberBoxesRead(QWidget *window)
{
    // A title typed into a combo and saved from it (F2, the box not left) is first what picking
    // it does: the code a window keeps beside it follows before anything is read.
    settleTypedCombos(window);
    settleCodeBoxes(window);
    const QList<QWidget *> boxes = boxesWithoutNumber(window);
    return boxes.isEmpty() || numberBoxRead(boxes.first());
}

} // namespace platform
