#pragma once
// The window print of the report stand-in (report_control.h): a window's current appearance
// on the default printer, scaled to fit one A4 page (landscape when the window is wider than
// tall). False when nothing was printed (no printer, a printer error); no message is shown,
// the caller decides. In test mode nothing is printed: a ReportControl::Run is recorded with
// templateFile "window:<object name>" and, when a test PDF folder is set, the page is written
// as PDF.

class QWidget;

namespace platform {

bool printWindow(QWidget *window);

} // namespace platform
