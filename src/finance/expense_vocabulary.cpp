#include "expense_vocabulary.h"

namespace finance {

refdata::ReferenceTableDescription vocabularyDescription(const QString& table, const QString& keyField,
                                                         const QString& codeField,
                                                         const QString& titleField)
{
    refdata::ReferenceTableDescription d;
    d.table = table;
    d.keyField = keyField;
    d.codeField = codeField;
    d.titleField = titleField;
    d.save = refdata::SaveRule::KeyThenCode;
    d.titleTyping = refdata::TitleTyping::AnyChangeEntersEdit;
    d.listClickFocus = refdata::Box::Code;
    d.listClickEntersEdit = true;
    d.titleLeaveShowsRow = true;
    d.codeTypingEntersEdit = false;
    // These three texts end with two zero-width non-joiners in these windows.
    const QString zwnj2 = QStringLiteral("\u200C\u200C");
    d.texts.emptyTitle += zwnj2;
    d.texts.emptyCode += zwnj2;
    d.texts.lastRowDeleted += zwnj2;
    // "خطا در Command2_Click": the words first, then the procedure.
    d.texts.errorInFirst = true;
    return d;
}

}  // namespace finance
