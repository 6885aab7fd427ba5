#include "platform/number_boxes.h"

#include "platform/messages.h"
#include "platform/value_readers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace platform {

namespace {

QString labelText(const QWidget *w)
{
    const auto *label = qobject_cast<const QLabel *>(w);
    return label ? label->text().simplified() : QString();
}

// The layout that holds `box` directly, and the index of its item there.
QLayout *holdingLayout(const QWidget *box, int *index)
{
    const QWidget *parent = box->parentWidget();
    if (!parent || !parent->layout())
        return nullptr;
    QList<QLayout *> open{parent->layout()};
    while (!open.isEmpty()) {
        QLayout *layout = open.takeFirst();
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == box) {
                *index = i;
                return layout;
            }
            if (item->layout())
                open << item->layout();
        }
    }
    return nullptr;
}

QString layoutLabel(const QWidget *box)
{
    int index = -1;
    QLayout *layout = holdingLayout(box, &index);
    if (!layout)
        return {};
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem *item = grid->itemAtPosition(row, c); item && item->widget()) {
                const QString text = labelText(item->widget());
                if (!text.isEmpty())
                    return text;
            }
        return {};
    }
    for (int i = index - 1; i >= 0; --i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (!w)
            continue;
        if (const QString text = labelText(w); !text.isEmpty())
            return text;
        if (!qobject_cast<QLabel *>(w))
            break;  // another box before it: its label is not this box's
    }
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

bool numberBoxesRead(QWidget *window)
{
    const QList<QWidget *> boxes = boxesWithoutNumber(window);
    return boxes.isEmpty() || numberBoxRead(boxes.first());
}

} // namespace platform
