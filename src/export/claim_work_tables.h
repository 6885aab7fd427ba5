#pragma once
// The claim export's work tables: dsktt holds the service rows of the prescription being
// exported, dsktt2 the lines merged from them. The merge itself is a plain function; the
// tables keep what the last exported prescription gave.

#include <QList>

#include "common/database.h"
#include "export/claim_format.h"

namespace claims {

// Option1 of the export window merges like services of the same region only; Option2 (the
// default) of any region of the prescription.
enum class MergeChoice { SameRegion, AnyRegion };

// The nine text fields of both tables, in order, with their sizes.
QList<clinic::FieldDef> workTableFields();

// Recreates dsktt and dsktt2 empty (clinic::rebuildWorkTable); throws clinic::DbError.
void make_dsktt(clinic::Connection& c);
// The unmerged export's dsktt alone (no dsktt2), its bim_p 3 characters; left empty.
void make_dsktt_alone(clinic::Connection& c);

// Sorts rows by service code, then region key, as text (nulls first, letter case ignored),
// keeping the order of equal rows.
QList<WorkRow> inServiceOrder(QList<WorkRow> rows);
// Sorts rows by region key as text, keeping the order of equal rows ("10" before "2").
QList<WorkRow> inRegionOrder(QList<WorkRow> rows);

// The merge: like rows (same service code and, for SameRegion, same region key; the texts
// compared exactly, a null never matching) become one line that carries the first row's
// fields, the number of rows merged and the sums of their shares. Counts and sums stay whole
// whatever their length. Comes back in service order.
QList<WorkRow> merge_dsktt(const QList<WorkRow>& dsktt, MergeChoice choice);

// Replaces the rows of dsktt or dsktt2 with these; throws clinic::DbError.
void storeWorkRows(clinic::Connection& c, const QString& table, const QList<WorkRow>& rows);
QList<WorkRow> readWorkRows(clinic::Connection& c, const QString& table);

}  // namespace claims
