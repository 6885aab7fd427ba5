// A preview stays usable while it is open: its pages are found by the report's pool threads,
// which end after a while without work, and are painted by the program's thread, which may
// paint other previews while another report's pages are found.

#include <QScrollArea>
#include <QThreadPool>
#include <QScrollBar>
#include <QSpinBox>

#include "platform/report_control_pages.h"
#include "test_report_fixture.h"

using platform::ReportControl;
using platform::ReportPreview;

namespace {

// Threads of this process now.
int threadCount()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// Every page of the preview as it paints it, written to a PDF of its resolution.
void writePages(ReportPreview &preview, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(preview.resolution());
    writer.setPageLayout(preview.pageLayout());
    QPainter painter(&writer);
    for (int i = 0; i < preview.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        preview.drawPage(painter, i);
    }
}

// Page `page` as the preview paints it, at a third of its resolution, on white paper.
QImage picture(ReportPreview &preview, int page)
{
    const QRect area = preview.pageLayout().paintRectPixels(preview.resolution());
    QImage sheet(area.size() / 3, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(1.0 / 3, 1.0 / 3);
    preview.drawPage(painter, page);
    return sheet;
}

void trigger(ReportPreview &preview, const char *name)
{
    auto *action = preview.findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action, name);
    action->trigger();
    QCoreApplication::processEvents();
}

} // namespace

class TestReportPagesThreads : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void usableAfterThePoolThreadsEnd();
    void previewsPaintWhileAnotherIsFound();
    void shortReportOpensAtItsTop();

private:
    // Pages `from`..`to` (1-based) of `pdf` are, word for word and place for place, pages
    // `first`.. of `expected`.
    void samePages(const QString &pdf, const QString &expected, int from, int to, int first = -1);
};

void TestReportPagesThreads::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
    // Qt's own pool (images converted, scaled) lets its threads go soon too: what is left is
    // counted against the threads before a preview.
    QThreadPool::globalInstance()->setExpiryTimeout(100);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
}

void TestReportPagesThreads::cleanup()
{
    platform::report::setThreadExpiry(-1);
    platform::report::setWhileFinding({});
    ReportControl::setTestPrinter(nullptr);
}

void TestReportPagesThreads::samePages(const QString &pdf, const QString &expected, int from, int to, int first)
{
    if (first < 0)
        first = from;
    for (int n = from; n <= to; ++n) {
        const QList<PlacedWord> words = pdfPageWords(pdf, n);
        QVERIFY2(words.size() > 20, qPrintable(QStringLiteral("page %1 of %2: %3 words")
                                                   .arg(n).arg(QFileInfo(pdf).fileName()).arg(words.size())));
        const QString apart = wordsApart(words, pdfPageWords(expected, first + n - from));
        QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("page %1 of %2: %3")
                                                 .arg(n).arg(QFileInfo(pdf).fileName(), apart)));
    }
}

// A preview whose page was painted, then left open until the threads that found its pages have
// ended, pages, zooms, prints a range and saves its PDF: the pages of a preview painted at once.
void TestReportPagesThreads::usableAfterThePoolThreadsEnd()
{
    platform::Messages::reset();
    const QString file = prepare(QStringLiteral("rep_mahane"), QString(), 300);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);

    // The pages expected: a preview painted at once.
    const QString atOnce = m_dir.filePath(QStringLiteral("at-once.pdf"));
    QList<QImage> expected;
    int count = 0;
    {
        std::unique_ptr<ReportPreview> fresh(cr.createPreview());
        QVERIFY(fresh);
        count = fresh->pageCount();
        QVERIFY2(count >= 10, qPrintable(QString::number(count)));
        writePages(*fresh, atOnce);
        for (int i = 0; i < count; ++i)
            expected << picture(*fresh, i);
    }
    QVERIFY2(platform::report::pagesFoundAhead() > count / 2, "the pages were found by the pool's threads");
    QTest::qWait(300);
    const int before = threadCount();

    // The pool's threads end soon after their last work (Qt's own time is half a minute).
    platform::report::setThreadExpiry(100);
    ReportPreview *dialog = cr.createPreview();
    QVERIFY(dialog);
    QScopedPointer<ReportPreview> owner(dialog);
    QCOMPARE(dialog->pageCount(), count);
    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    QVERIFY(dialog->pagesLastPainted().contains(0));
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= before, 20000);
    QTest::qWait(300);

    // Paged, zoomed, and gone to a page found by the pool's threads.
    auto *pages = dialog->findChild<QScrollArea *>(QStringLiteral("pages"));
    QVERIFY(pages);
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    trigger(*dialog, "nextPage");
    trigger(*dialog, "zoomIn");
    QVERIFY(dialog->zoom() > 0);
    dialog->goToPage(count / 2);
    QCoreApplication::processEvents();
    QCOMPARE(dialog->currentPage(), count / 2);
    QVERIFY(dialog->pagesLastPainted().contains(count / 2 - 1));

    // Printed, pages 3 to 6, on a PDF printer.
    const QString paper = m_dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paper);
    printer.setResolution(600);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(3, 6);
    ReportControl::setTestPrinter(&printer);
    trigger(*dialog, "print");
    ReportControl::setTestPrinter(nullptr);

    // Saved as PDF.
    const QString saved = m_dir.filePath(QStringLiteral("saved.pdf"));
    platform::Pickers::queue(saved);
    trigger(*dialog, "savePdf");

    // And every page painted again by the preview.
    const QString shown = m_dir.filePath(QStringLiteral("shown.pdf"));
    writePages(*dialog, shown);

    QCOMPARE(pdfPages(paper), 4);
    samePages(paper, atOnce, 1, 4, 3);
    QCOMPARE(pdfPages(saved), count);
    samePages(saved, atOnce, 1, count);
    QCOMPARE(pdfPages(shown), count);
    samePages(shown, atOnce, 1, count);
    for (int i = 0; i < count && !QTest::currentTestFailed(); ++i)
        samePictures({picture(*dialog, i)}, {expected.at(i)}, QStringLiteral("after-expiry-%1").arg(i + 1));
    QCOMPARE(platform::Messages::shown(), QStringList());
}

// Two previews open, painting and moving while a third report's pages are found by its pool's
// threads: each shows the pages it showed before, and the third those of its preview made alone.
void TestReportPagesThreads::previewsPaintWhileAnotherIsFound()
{
    platform::Messages::reset();
    struct Open {
        std::unique_ptr<ReportControl> control;
        ReportPreview *dialog = nullptr;
        QString before;
    };
    std::vector<Open> open;
    for (const auto &[name, rows] : {std::pair{QStringLiteral("rep_mahane"), 250},
                                     std::pair{QStringLiteral("rep_daramad_hamkar"), 250}}) {
        const QString file = prepare(name, QString(), rows);
        QVERIFY(!file.isEmpty());
        Open o;
        o.control = std::make_unique<ReportControl>();
        o.control->setReportFileName(file);
        o.dialog = o.control->createPreview();
        QVERIFY(o.dialog);
        o.dialog->resize(900, 700);
        o.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.dialog));
        o.before = m_dir.filePath(name + QStringLiteral("-before.pdf"));
        writePages(*o.dialog, o.before);
        open.push_back(std::move(o));
    }
    const auto close = qScopeGuard([&] {
        for (Open &o : open)
            delete o.dialog;
    });

    int steps = 0;
    platform::report::setWhileFinding([&] {
        ++steps;
        for (Open &o : open) {
            o.dialog->goToPage(1 + (steps * 3) % o.dialog->pageCount());
            QWidget *view = o.dialog->pageView();
            view->grab(view->visibleRegion().boundingRect());   // paints the pages in view now
        }
    });
    const int painted = open.front().dialog->pagesPainted() + open.back().dialog->pagesPainted();
    const QString third = prepare(QStringLiteral("rep_hazineh"), QString(), 500);
    QVERIFY(!third.isEmpty());
    ReportControl cr;
    cr.setReportFileName(third);
    std::unique_ptr<ReportPreview> found(cr.createPreview());
    platform::report::setWhileFinding({});
    QVERIFY(found);
    QVERIFY2(steps > 5, qPrintable(QString::number(steps)));
    QVERIFY(open.front().dialog->pagesPainted() + open.back().dialog->pagesPainted() > painted + steps);
    QVERIFY2(platform::report::pagesFoundAhead() > found->pageCount() / 2, "the pages were found by the pool's threads");

    const QString alone = m_dir.filePath(QStringLiteral("alone.pdf"));
    {
        std::unique_ptr<ReportPreview> made(cr.createPreview());
        QVERIFY(made);
        QCOMPARE(made->pageCount(), found->pageCount());
        writePages(*made, alone);
    }
    const QString during = m_dir.filePath(QStringLiteral("during.pdf"));
    writePages(*found, during);
    samePages(during, alone, 1, found->pageCount());
    for (Open &o : open) {
        const QString after = o.before + QStringLiteral(".after.pdf");
        writePages(*o.dialog, after);
        QCOMPARE(pdfPages(after), o.dialog->pageCount());
        samePages(after, o.before, 1, o.dialog->pageCount());
    }
    QCOMPARE(platform::Messages::shown(), QStringList());
}

// The clinical file's report of two pages opens on its first page, with its title in view.
void TestReportPagesThreads::shortReportOpensAtItsTop()
{
    const QString file = prepare(QStringLiteral("rep_of_bimar"), QString(), 40);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    ReportPreview *dialog = cr.createPreview();
    QVERIFY(dialog);
    QScopedPointer<ReportPreview> owner(dialog);
    QCOMPARE(dialog->pageCount(), 2);
    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty())
        dialog->grab().save(QDir(keep).filePath(QStringLiteral("preview-two-pages.png")));
    QCOMPARE(dialog->currentPage(), 1);
    auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("pageBox"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("1 / 2"));
    // The view starts within the first page's top margin: its first line shows.
    auto *pages = dialog->findChild<QScrollArea *>(QStringLiteral("pages"));
    QVERIFY(pages);
    const QPageLayout layout = dialog->pageLayout();
    const qreal margin = layout.paintRectPixels(dialog->resolution()).top() * dialog->zoom();
    QVERIFY2(pages->verticalScrollBar()->value() < margin,
             qPrintable(QStringLiteral("%1 against %2").arg(pages->verticalScrollBar()->value()).arg(margin)));
    QVERIFY(dialog->pagesLastPainted().contains(0));
}

QTEST_MAIN(TestReportPagesThreads)
#include "test_report_pages_threads.moc"
