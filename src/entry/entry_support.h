#pragma once
// Small helpers the prescription window's files share: masked date boxes, box writes that
// run a change step only on a real change, error reporting of a handler, the scratch tables.

#include <QString>
#include <QStringList>
#include <exception>

#include "common/database.h"
#include "prescription_rules.h"

class QLabel;
class QLineEdit;
namespace platform {
class MaskEdBox;
}

namespace entry {

QString dateMask();      // "##/##/##"
QString validityMask();  // "####/##/##"

// Empties a masked box: mask off, text emptied, mask back on (it then reads as the bare mask).
void clearDate(platform::MaskEdBox* box, const QString& mask);
// Shows a stored date: in the mask when it fits, whole and unmasked when it does not.
void showDate(platform::MaskEdBox* box, const prescription::DateShown& shown, const QString& mask);

// Writes a box only when its text really changes, so its change step runs only then.
void setBoxText(QLineEdit* box, const QString& text);

// The diagnosis title New puts in the diagnosis box.
QString otherDiagnosesTitle();  // "ساير بيماريها"

// temp_list_of_khadamat .. temp_list_of_khadamat4 and list_of_khadamat .. list_of_khadamat4.
QStringList scratchTables();
QStringList storedLists();

// The saved notice's colour: a colour value 0xBBGGRR as the label's text colour; parts above
// 0xFF stay at 0xFF, so the text fades towards white.
void paintNotice(QLabel* label, qint64 colourValue);

// Runs a handler; a failure shows `message` in an OK box and ends the handler there.
template <class Step>
void guarded(const QString& message, Step&& step);
// Runs a handler; a failure ends it without a word.
template <class Step>
void silent(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

void report(const QString& message);

template <class Step>
void guarded(const QString& message, Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
        report(message);
    }
}

}  // namespace entry
