#pragma once
// The registry windows run each handler through guarded(): a database failure becomes an
// OK message naming the step (the step's name followed by "خطا در ", then what went wrong in
// Persian; the engine's own words go to the log), nothing half-done is kept, and the window
// stays usable.

#include <QString>
#include <exception>
#include <optional>

class QLineEdit;

#include "common/database.h"

namespace registry {

void reportFailure(const QString& procedure, const QString& detail);

// Writes a box only when its text really changes, so its change step runs only then and
// the caret of a box being typed in stays where it is.
void setBoxText(QLineEdit* box, const QString& text);

// Drops a pending add-new or edit that did not reach update (a failed write), so the
// recordset reads the stored row again.
class PendingWrite {
public:
    explicit PendingWrite(clinic::Recordset& rs) : m_rs(rs) {}
    ~PendingWrite()
    {
        if (m_rs.editing())
            m_rs.cancelUpdate();
    }
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;

private:
    clinic::Recordset& m_rs;
};

// The messages the physicians, colleagues and patients windows share.
QString savedMessage();     // after Save in the physicians and colleagues windows
QString deleteQuestion();   // Yes/No before Delete
QString inUseMessage();     // Delete refused: a stored prescription names the person

// The insurer a typed title names: the code of the first insurer of the set whose title is the
// text as every typed title is read (trimmed, yeh and kaf folded); nullopt when none has it,
// which a save refuses rather than store the patient under no insurer. The set stays on the
// insurer found.
std::optional<qint64> insurerNamed(clinic::Recordset* bime, const QString& title);

// The First / Previous / Next / Last buttons. Previous and Next stop at the ends rather than
// leave the set; false when there is no row to show.
enum class Move { First, Previous, Next, Last };
bool moveTo(clinic::Recordset* rs, Move move);

template <class Step>
void guarded(const char* procedure, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        clinic::reportFailure(e, procedure, QLatin1String(procedure) + QStringLiteral("خطا در "));
    }
}

}  // namespace registry
