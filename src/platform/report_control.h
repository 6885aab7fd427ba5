#pragma once
// The report control: the one way everything in the program prints. A window stores
// its rows in its work table, sets the report file (a template from the reports folder
// beside the executable, see report_template.h) and starts the run; the template reads
// the whole work table by itself. The Boolean option means "show the preview": on, a
// print preview with Print and Save as PDF; off, the report goes at once to the default
// printer. A missing or faulty template, a field the table lacks, a missing or empty
// table: each is reported in a message naming it, and nothing is printed.
//
// In test mode (platform::isTestMode) a run shows no dialog and prints nothing: it is
// rendered and recorded (runs()), and written as PDF when a test folder is set.

#include <QObject>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>

#include "platform/report_template.h"
#include "platform/report_preview.h"

class QPagedPaintDevice;
class QPrintDialog;
class QPrinter;
class QSqlError;
class QPaintDevice;
class QTextDocument;
class QWidget;

namespace platform {

class ReportControl : public QObject {
    Q_OBJECT
public:
    explicit ReportControl(QObject *parent = nullptr);
    ~ReportControl() override;

    // Full path of a shipped template: the reports folder beside the executable.
    static QString templatePath(const QString &name);

    // The report file: the template's path (use templatePath()).
    void setReportFileName(const QString &path);
    QString reportFileName() const { return m_file; }

    // The Boolean option: show the preview (off: print at once to the default printer).
    void setShowPreview(bool on) { m_preview = on; }
    bool showPreview() const { return m_preview; }

    // The run property: 1 starts the report (as run()); other values do nothing.
    void setAction(int action);

    // Runs the report. False when it could not (the message has been shown, unless the
    // caller reports failures itself).
    bool run();
    // On: a failure shows no message of its own; the caller reports it (lastError()).
    void setCallerReportsFailures(bool on) { m_callerReports = on; }
    QString lastError() const { return m_error; }

    // Rendering without a dialog; each makes the same checks and messages as run().
    // The PDF is laid out at `dpi` dots to the inch: the preview's and the saved PDF's 300
    // unless a test asks otherwise.
    bool renderPdf(const QString &file, int dpi = 300);
    QString renderText();   // the page text; empty when the report could not be made
    // Each page's text as it is painted at `dpi` dots to the inch (the page numbers included),
    // the runs of text in reading order: lines from the top, and right to left within a line.
    // Empty when the report could not be made.
    QStringList renderPageTexts(int dpi = 300);
    // Each page as painted at `dpi` dots to the inch, white paper; empty when the report could
    // not be made.
    QList<QImage> renderPageImages(int dpi);
    QString renderHtml();

    // The preview a run with the option on shows: built, not shown, its pages found (each is
    // painted when shown); it owns its pages and deletes itself on close. Null when the report
    // could not be made (message shown). Its toolbar has Print and kSavePdfAction
    // ("ذخيره به صورت PDF").
    ReportPreview *createPreview();
    static const char kSavePdfAction[];

    // The database file the templates read (set by the program's data folder).
    static void setDatabaseLocator(QString (*locator)());
    static QString databaseFile();
    // The Persian words for why a read of the database failed (set by the database layer; it
    // logs the engine's words). Unset: the message names no cause, the log has the engine's.
    static void setReadFailureWords(QString (*words)(const QSqlError &error));

    // Test side.
    struct Run {
        QString templateFile;
        bool preview = false;
        bool ok = false;
        QString error;
        QString text;
        QString html;
        QPageSize::PageSizeId pageSize = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QString pdf;            // file written, when a test PDF folder is set
    };
    static QList<Run> runs();
    static void clearRuns();
    static void setTestPdfFolder(const QString &folder);   // empty: no PDF
    // The preview's Print prints to `printer` as it is set (its range, copies, resolution), as
    // if the print dialog had been accepted with those choices. Null: Print does nothing.
    static void setTestPrinter(QPrinter *printer);
    // With it set, Print in test mode makes the print dialog as a run does and gives it to
    // `answer` in place of the user: true prints as chosen there, false cancels.
    static void setTestPrintDialog(std::function<bool(QPrintDialog &)> answer);
    // With it set, long work in test mode shows its progress box at once (as the program does
    // after a moment) and lets events through as the program does; `step` runs at each step
    // with the box, the work's name and how far it got, before the events are let through.
    static void setTestProgress(std::function<void(QWidget *box, const QString &what, int done, int total)> step);
    // On: a run in test mode with the option on also makes and shows the preview as the
    // program does (the run is recorded, without a PDF).
    static void setTestRunsShowPreview(bool on);
    // Every report laid out as one document, as before pages were laid out a few at a time
    // (tests compare the two).
    static void setLayOutWhole(bool on);
    // Rows run over page breaks as in one document of every row, instead of starting the
    // next page when they fit on one (tests compare the windows with the one document).
    static void setBreakRows(bool on);

private:
    struct Prepared {
        ReportTemplate tpl;
        ReportData data;
        ReportTemplate::Parts parts;
        QString html;
        QPageLayout layout;
    };
    bool prepare(Prepared &out);
    void fail(const QString &message);
    class Pages;
    class Sheets;
    // Lays the report out into pages and paints them one by one; `what` names the work in the
    // progress shown while it lasts.
    static void paint(const Prepared &p, QPagedPaintDevice &device, const QString &what);
    static void paintOn(const Prepared &p, QPaintDevice &device, const QPageLayout &layout, int dpi,
                        const std::function<void()> &newPage, const QString &what);
    ReportPreview *preview(const Prepared &p);
    bool printNow(const Prepared &p);

    QString m_file;
    bool m_preview = false;
    QString m_error;
    bool m_callerReports = false;
};

} // namespace platform
