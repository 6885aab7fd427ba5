// The prescription window's visit grid: registering a visit from the date and amount boxes,
// clearing a row or the whole grid, the row handler with its next-day proposal, and the
// session-day picker that registers every chosen day between the first and the last session.
// The patient's franchise total follows the amounts of the filled rows.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/easysel.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "visit_rules.h"

namespace {
const char kTooManyVisits[] = "تعداد مراجعات بيش از حد مجاز است";
const char kDatesNeeded[] =
    "براي استفاده از اين قسمت وارد نمودن تاريخهاي شروع و پايان خدمت الزامي است";
const QString kEmptyDate = QStringLiteral("__/__/__");

bool blank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

void inp_khedmat::connectVisits()
{
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(MSHFlexGrid1, &platform::FlexGrid::Click, this, [this] { MSHFlexGrid1_Click(); });
    connect(Text32, &QLineEdit::returnPressed, this, [this] { Text33->setFocus(); });
    connect(Text33, &QLineEdit::returnPressed, this, [this] { Command12_Click(); });
}

void inp_khedmat::Command12_Click()
{
    // An amount that reads as no number never enters the grid (its total and the payments).
    if (cur_row >= visits::StopRow || !platform::numberBoxRead(Text33))
        return;
    platform::FlexGrid* g = MSHFlexGrid1;
    g->setRow(cur_row);
    if (blank(Label47->text())) {
        int free = 0;
        for (int r = 1; r <= visits::LastRow && free == 0; ++r)
            if (blank(g->TextMatrix(r, 1)) && blank(g->TextMatrix(r, 2)))
                free = r;
        if (free == 0) {
            platform::Messages::ok(QString::fromUtf8(kTooManyVisits));
            return;
        }
        cur_row = free;
        g->setRow(free);
    }
    g->setTextMatrix(cur_row, 0, QString::number(cur_row));
    g->setTextMatrix(cur_row, 1, Text32->Text());
    g->setTextMatrix(cur_row, 2, Text33->text());

    int filled = 0;
    QVector<QPair<QString, QString>> rows;
    for (int r = 1; r <= visits::LastRow; ++r) {
        rows.push_back({g->TextMatrix(r, 1), g->TextMatrix(r, 2)});
        if (visits::isFilled(rows.back().first, rows.back().second))
            ++filled;
    }
    // The total is what the filled rows hold, so a cleared or re-registered row counts right.
    m_gridSum = visits::amountTotal(rows);
    entry::setBoxText(Text23, NumberText(m_gridSum));
    // A new count reprices, which writes the amount per visit into Text33.
    entry::setBoxText(Text26, QString::number(filled));

    const int next = g->Row() + 1;
    cur_row = next;
    if (next > visits::LastRow)
        return;
    g->setRow(next);
    g->setTextMatrix(next, 0, QString::number(next));
    const QString amount = g->TextMatrix(next, 2);
    if (clinic::typedNumber(amount, platform::ValueKind::Money) > 0)
        Text33->setText(amount);
    MSHFlexGrid1_Click();
}

void inp_khedmat::MSHFlexGrid1_Click()
{
    platform::FlexGrid* g = MSHFlexGrid1;
    // The header row is no visit row.
    if (g->Row() < 1)
        return;
    cur_row = g->Row();
    const QString date = g->TextMatrix(cur_row, 1).trimmed();
    const QString typed = Text32->Text();
    if (date.size() == 8)
        Text32->setText(date);
    else if (typed.size() == 8 && typed != kEmptyDate)
        Text32->setText(visits::nextDay(typed));
    else
        entry::clearDate(Text32, entry::dateMask());
    const QString amount = g->TextMatrix(cur_row, 2);
    if (clinic::typedNumber(amount, platform::ValueKind::Money) > 0)
        Text33->setText(amount);
    Label47->setText(QString::number(cur_row));
    Text32->setFocus();
}

void inp_khedmat::Command11_Click()
{
    Text32->setMask(QString());
    Text32->setText(QString());
    Text33->setText(QString());
    Command12_Click();
    Text32->setMask(entry::dateMask());
}

void inp_khedmat::Command25_Click()
{
    MSHFlexGrid1->Clear();
    MSHFlexGrid1->setRow(1);
    cur_row = 1;
    FlexGrid();
    m_gridSum = 0;
    entry::setBoxText(Text23, NumberText(m_gridSum));
}

void inp_khedmat::clearVisitGrid() { Command25_Click(); }

bool inp_khedmat::registerVisit(const QString& day)
{
    if (cur_row >= visits::StopRow)
        return false;
    Text32->setText(day);
    Command12_Click();
    return true;
}

void inp_khedmat::Command21_Click()
{
    const QString first = Text18->Text();
    const QString last = Text35->Text();
    if (first == kEmptyDate || last == kEmptyDate || blank(first) || blank(last)) {
        platform::Messages::ok(QString::fromUtf8(kDatesNeeded));
        return;
    }
    easysel* picker = easysel::showFor(this);
    picker->List1->clear();
    // With visits in the grid the same days are offered with those visits chosen, so that OK
    // at once keeps them.
    QStringList visitDates;
    for (int r = 1; r <= visits::LastRow; ++r) {
        const QString date = MSHFlexGrid1->TextMatrix(r, 1).trimmed();
        if (!date.isEmpty())
            visitDates << date;
    }
    for (const visits::PickerDay& d : visits::pickerDays(first, last, visitDates)) {
        auto* item = new QListWidgetItem(d.day, picker->List1);
        item->setSelected(d.chosen);
    }
}
