#pragma once
// What the report control's files share: the Persian texts' helper and the test side's
// record of runs. Internal to the report control.

#include <QList>
#include <QString>

#include "platform/report_control.h"

namespace platform::report {

inline QString text(const char *utf8) { return QString::fromUtf8(utf8); }

inline qreal mmToPixels(qreal mm, int dpi) { return mm * dpi / 25.4; }

// Test mode: the runs recorded, and the folder their PDFs go to (empty: none).
QList<ReportControl::Run> &testRuns();
QString testPdfFolder();

} // namespace platform::report
