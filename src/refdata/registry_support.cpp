/*
 * Implements the helpers the registry windows share: the failure message, writing a box only on
 * change, the shared messages, finding an insurer by typed title, and the four navigation moves
 * over a recordset.
 */
#include "registry_support.h"

#include <QLineEdit>

#include "common/text_services.h"
#include "platform/messages.h"

namespace registry {

void reportFailure(const QString& procedure, const QString& detail)
{
    platform::Messages::ok(procedure + QStringLiteral("خطا در ") + QLatin1Char('\n') + detail);
}

void setBoxText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

QString savedMessage() { return QStringLiteral("با موفقيت ثبت شد"); }

QString deleteQuestion() { return QStringLiteral("آيا با اطمينان اين فرد را حذف مي کنيد؟"); }

QString inUseMessage()
{
    return QStringLiteral("بعلت مورد استفاده قرار گرفتن مشخصات اين فرد در اسناد ثبت شده قابل حذف نمي باشد");
}

std::optional<qint64> insurerNamed(clinic::Recordset* bime, const QString& title)
{
    // A missing set, an empty set or a title whose titleText is empty gives nullopt before any
    // search, so the set is not moved.
    if (!bime || clinic::titleText(title).isEmpty() || bime->isEmpty())
        return std::nullopt;
    if (!bime->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), title)))
        return std::nullopt;
    // The code is read from the row findFirst left current.
    return bime->value(QStringLiteral("bim_code")).toLongLong();
}

bool moveTo(clinic::Recordset* rs, Move move)
{
    if (!rs)
        return false;
    switch (move) {
    case Move::First:
        if (rs->isEmpty())
            return false;
        rs->moveFirst();
        return true;
    case Move::Previous:
        // Previous does nothing while the set is already before its first row. Stepping back off
        // the first row lands on bof and is moved to the first row again, so the set ends on a
        // row.
        if (rs->bof())
            return false;
        rs->movePrevious();
        if (rs->bof())
            rs->moveFirst();
        return true;
    case Move::Next:
        if (rs->eof())
            return false;
        // Mirrors Previous: stepping past the last row lands on eof and is moved back to the last
        // row.
        rs->moveNext();
        if (rs->eof())
            rs->moveLast();
        return true;
    case Move::Last:
        if (rs->isEmpty())
            return false;
        rs->moveLast();
        return true;
    }
    // Reached only with a value outside the four moves.
    return false;
}

}  // namespace registry
