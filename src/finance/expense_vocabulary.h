#pragma once
// The three small vocabularies behind the expense register's codes: staff (kelerk), places
// of spending (mahhaz) and kinds of expense (haz). One shape on ReferenceTableWindow; they
// differ only in the table and its fields.

#include "refdata/reference_table.h"

namespace finance {

// Any change of the title box turns browse into edit while the list holds titles; leaving
// the title box on a stored title edits that row; the code box has no reaction of its own;
// Save is never disabled; no row is protected from deletion.
refdata::ReferenceTableDescription vocabularyDescription(const QString& table, const QString& keyField,
                                                         const QString& codeField,
                                                         const QString& titleField);

}  // namespace finance
