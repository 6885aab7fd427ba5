// Printing the preview to a PDF printer at 600 and 1200 dots an inch, with the print dialog's
// choices (a range, the current page, copies): each printed page holds the words of the same
// page of the preview and of "ذخيره به صورت PDF", each where it stands there.

#include <QPrintDialog>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/look.h"
#include "platform/report_control_pages.h"
#include "platform/whole_file.h"
#include "pdf_info.h"
#include "test_report_fixture.h"
#include "text_arrival.h"

using platform::Messages;
using platform::ReportControl;

class TestReportPrint : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void printedPagesAsPreview_data();
    void printedPagesAsPreview();
    void printDialogOffersAFile();
    void rangeTypedAsReadRightToLeft_data();
    void rangeTypedAsReadRightToLeft();
    void pageBoxTakesPersianDigits();
    void pageBoxTakesAPagePastedWithMarks_data();
    void pageBoxTakesAPagePastedWithMarks();
    void fileWholeOrEarlierKept_data();
    void fileWholeOrEarlierKept();
    void fileWorkEndsAtFailure_data();
    void fileWorkEndsAtFailure();
};

void TestReportPrint::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
    // Qt's own words in Persian, as the program starts.
    QVERIFY(platform::installQtTranslations(*QCoreApplication::instance()));
}

void TestReportPrint::printedPagesAsPreview_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("range");   // QPrinter::PrintRange
    QTest::addColumn<int>("from");    // the range, or the page the preview is on
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::newRow("600 dpi, pages 3 to 5") << 600 << int(QPrinter::PageRange) << 3 << 5 << 1 << true;
    QTest::newRow("1200 dpi, pages 2 to 4") << 1200 << int(QPrinter::PageRange) << 2 << 4 << 1 << true;
    QTest::newRow("1200 dpi, pages 5 and 6, two copies collated")
        << 1200 << int(QPrinter::PageRange) << 5 << 6 << 2 << true;
    QTest::newRow("600 dpi, pages 1 and 2, two copies uncollated")
        << 600 << int(QPrinter::PageRange) << 1 << 2 << 2 << false;
    QTest::newRow("1200 dpi, the current page") << 1200 << int(QPrinter::CurrentPage) << 4 << 4 << 1 << true;
    QTest::newRow("1200 dpi, every page") << 1200 << int(QPrinter::AllPages) << 0 << 0 << 1 << true;
    QTest::newRow("600 dpi, every page") << 600 << int(QPrinter::AllPages) << 0 << 0 << 1 << true;
}

// The preview's Print, to a PDF printer: the pages the dialog chose, each as the preview shows
// it and as "ذخيره به صورت PDF" writes it, whatever the printer's resolution; both paint the
// pages the preview found, finding none again.
void TestReportPrint::printedPagesAsPreview()
{
    QFETCH(int, dpi);
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    const int count = dialog->pageCount();
    QVERIFY2(count >= 8, qPrintable(QString::number(count)));
    if (range == int(QPrinter::CurrentPage)) {
        dialog->goToPage(from);
        QCOMPARE(dialog->currentPage(), from);
    }

    // The preview's own pages, painted by it on a PDF of its resolution.
    const QString shown = m_dir.filePath(QStringLiteral("shown.pdf"));
    {
        QPdfWriter writer(shown);
        writer.setResolution(dialog->resolution());
        writer.setPageLayout(dialog->pageLayout());
        QPainter painter(&writer);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            dialog->drawPage(painter, i);
        }
    }
    const QString saved = m_dir.filePath(QStringLiteral("saved.pdf"));
    platform::Pickers::queue(saved);
    auto *save = dialog->findChild<QAction *>(QStringLiteral("savePdf"));
    QVERIFY(save);
    // Saved and printed from the preview's own pages: no page is found again.
    const int found = platform::report::pagesFound();
    save->trigger();
    QCOMPARE(platform::report::pagesFound(), found);

    const QString paper = m_dir.filePath(QStringLiteral("printed-%1.pdf").arg(dpi));
    QFile::remove(paper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paper);
    printer.setResolution(dpi);
    printer.setPrintRange(QPrinter::PrintRange(range));
    if (range == int(QPrinter::PageRange))
        printer.setFromTo(from, to);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    ReportControl::setTestPrinter(&printer);
    auto *print = dialog->findChild<QAction *>(QStringLiteral("print"));
    QVERIFY(print);
    print->trigger();
    ReportControl::setTestPrinter(nullptr);
    QCOMPARE(platform::report::pagesFound(), found);

    // The pages expected on paper, in order.
    if (range == int(QPrinter::AllPages)) {
        from = 1;
        to = count;
    }
    const int made = printer.supportsMultipleCopies() ? 1 : copies;
    QList<int> expected;
    for (int c = 0; c < (collate ? made : 1); ++c)
        for (int i = from; i <= to; ++i)
            for (int k = 0; k < (collate ? 1 : made); ++k)
                expected << i;
    QCOMPARE(pdfPages(shown), count);
    QCOMPARE(pdfPages(saved), count);
    QCOMPARE(pdfPages(paper), int(expected.size()));
    for (int n = 0; n < expected.size(); ++n) {
        const QList<PlacedWord> onPaper = pdfPageWords(paper, n + 1);
        QVERIFY2(onPaper.size() > 20, qPrintable(QString::number(onPaper.size())));
        for (const QString &pdf : {shown, saved}) {
            const QString apart = wordsApart(onPaper, pdfPageWords(pdf, expected.at(n)));
            QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("printed page %1, page %2 of %3: %4")
                                                     .arg(n + 1).arg(expected.at(n))
                                                     .arg(QFileInfo(pdf).fileName(), apart)));
        }
    }
    QCOMPARE(Messages::shown(), QStringList());
}

// Print asks with the print dialog: a range, the current page, copies, and printing to a file,
// for a machine without a printer. The page chosen there is the one printed; cancelled,
// nothing is.
void TestReportPrint::printDialogOffersAFile()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    const int count = dialog->pageCount();
    dialog->goToPage(3);
    const QString shown = m_dir.filePath(QStringLiteral("shown-page.pdf"));
    {
        QPdfWriter writer(shown);
        writer.setResolution(dialog->resolution());
        writer.setPageLayout(dialog->pageLayout());
        QPainter painter(&writer);
        dialog->drawPage(painter, 2);
    }

    const QString paper = m_dir.filePath(QStringLiteral("chosen.pdf"));
    QFile::remove(paper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paper);
    printer.setResolution(600);
    ReportControl::setTestPrinter(&printer);
    const auto restore = qScopeGuard([] {
        ReportControl::setTestPrinter(nullptr);
        ReportControl::setTestPrintDialog({});
    });
    int asked = 0;
    bool accept = true;
    ReportControl::setTestPrintDialog([&](QPrintDialog &ask) {
        ++asked;
        [&] {
            QVERIFY(ask.testOption(QAbstractPrintDialog::PrintToFile));
            QVERIFY(ask.testOption(QAbstractPrintDialog::PrintPageRange));
            QVERIFY(ask.testOption(QAbstractPrintDialog::PrintCurrentPage));
            QVERIFY(ask.testOption(QAbstractPrintDialog::PrintCollateCopies));
            QCOMPARE(ask.minPage(), 1);
            QCOMPARE(ask.maxPage(), count);
            QCOMPARE(ask.printer(), &printer);
        }();
        ask.printer()->setPrintRange(QPrinter::CurrentPage);
        return accept;
    });
    auto *print = dialog->findChild<QAction *>(QStringLiteral("print"));
    QVERIFY(print);
    print->trigger();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(asked, 1);
    QCOMPARE(pdfPages(paper), 1);
    const QString apart = wordsApart(pdfPageWords(paper, 1), pdfPageWords(shown, 1));
    QVERIFY2(apart.isEmpty(), qPrintable(apart));

    // Cancelled: nothing printed.
    QFile::remove(paper);
    accept = false;
    print->trigger();
    QCOMPARE(asked, 2);
    QVERIFY(!QFile::exists(paper));
    QCOMPARE(Messages::shown(), QStringList());
}

// The ways a page number arrives other than typed, each with a page copied with direction
// marks around it, as a Persian document or a chat gives it.
static void pastedPages()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("page");
    for (const auto &[way, name] : {std::pair{Way::CtrlV, "Ctrl+V"}, std::pair{Way::ShiftInsert, "Shift+Insert"},
                                    std::pair{Way::MiddleClick, "middle click"}, std::pair{Way::Drop, "drop"},
                                    std::pair{Way::Commit, "input method commit"}}) {
        QTest::addRow("%s, a right-to-left mark before Persian digits", name)
            << int(way) << QStringLiteral("\u200F۱۲") << 12;
        QTest::addRow("%s, a left-to-right mark after", name) << int(way) << QStringLiteral("13\u200E") << 13;
        QTest::addRow("%s, an embedding around Arabic-Indic digits", name)
            << int(way) << QStringLiteral("\u202B١١\u202C") << 11;
    }
}

// Puts `text` into a spin box as a user does: its value cleared (Ctrl+A, Delete), then the text
// by the way asked; the mouse and drops go to the line edit under it.
static void arriveInSpinBox(QSpinBox *box, text_arrival::Way way, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    const bool mouse = way == text_arrival::Way::MiddleClick || way == text_arrival::Way::Drop;
    QWidget *to = mouse ? static_cast<QWidget *>(box->findChild<QLineEdit *>()) : box;
    text_arrival::arrive(to, way, text);
}

void TestReportPrint::rangeTypedAsReadRightToLeft_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("reverse");     // "معکوس" ticked
    QTest::addColumn<QList<int>>("pages");  // printed, in order
    QTest::addColumn<int>("way");           // how both pages arrive
    QTest::newRow("5 to 6") << QStringLiteral("5") << QStringLiteral("6") << false << QList<int>{5, 6} << int(text_arrival::Way::Typed);
    QTest::newRow("Persian digits, 12 to 14") << QStringLiteral("۱۲") << QStringLiteral("۱۴") << false
                                              << QList<int>{12, 13, 14} << int(text_arrival::Way::Typed);
    QTest::newRow("Arabic-Indic digits, 5 to 6") << QStringLiteral("٥") << QStringLiteral("٦") << false
                                                 << QList<int>{5, 6} << int(text_arrival::Way::Typed);
    QTest::newRow("3 to 4 in reverse order") << QStringLiteral("3") << QStringLiteral("4") << true
                                             << QList<int>{4, 3} << int(text_arrival::Way::Typed);
    QTest::newRow("pasted with direction marks, 12 to 13")
        << QStringLiteral("\u200F۱۲") << QStringLiteral("13\u200E") << false << QList<int>{12, 13}
        << int(text_arrival::Way::CtrlV);
    QTest::newRow("dropped with direction marks, 12 to 13")
        << QStringLiteral("\u200F۱۲") << QStringLiteral("13\u200E") << false << QList<int>{12, 13}
        << int(text_arrival::Way::Drop);
}

// The print dialog's page range as a Persian reader reads it, right to left: its words in
// Persian, "from" first at the right, "to" after it at the left. The range typed there, in
// any digits, is the one printed, the last page first when "معکوس" is ticked.
void TestReportPrint::rangeTypedAsReadRightToLeft()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, pages);
    QFETCH(int, way);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr, 320);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    const int count = dialog->pageCount();
    QVERIFY2(count >= 14, qPrintable(QString::number(count)));

    const QString paper = m_dir.filePath(QStringLiteral("range.pdf"));
    QFile::remove(paper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paper);
    printer.setResolution(600);
    ReportControl::setTestPrinter(&printer);
    const auto restore = qScopeGuard([] {
        ReportControl::setTestPrinter(nullptr);
        ReportControl::setTestPrintDialog({});
    });
    // The pages the preview shows, in the order expected on paper.
    const QString shown = m_dir.filePath(QStringLiteral("shown-range.pdf"));
    {
        QPdfWriter writer(shown);
        writer.setResolution(dialog->resolution());
        writer.setPageLayout(dialog->pageLayout());
        QPainter painter(&writer);
        for (int n = 0; n < pages.size(); ++n) {
            if (n > 0)
                writer.newPage();
            dialog->drawPage(painter, pages.at(n) - 1);
        }
    }
    ReportControl::setTestPrintDialog([&](QPrintDialog &ask) {
        ask.show();
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&ask));
            // The range is among the options the dialog shows on asking.
            QPushButton *more = nullptr;
            for (QPushButton *b : ask.findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("&تنظیمات >>"))
                    more = b;
            QVERIFY(more);
            QTest::mouseClick(more, Qt::LeftButton);
            QRadioButton *range = nullptr;
            for (QRadioButton *b : ask.findChildren<QRadioButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("محدودهٔ صفحات"))
                    range = b;
            QVERIFY(range);
            QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(range->width() - 8, range->height() / 2));
            QVERIFY(range->isChecked());
            // Read from the right: the range's words, the box for "from", "تا", the box for "to".
            auto place = [&](QWidget *w) { return QRect(w->mapTo(&ask, QPoint(0, 0)), w->size()); };
            const QRect row = place(range);
            QList<QSpinBox *> boxes;
            for (QSpinBox *b : range->parentWidget()->findChildren<QSpinBox *>())
                if (b->isVisible() && b->isEnabled() && place(b).intersects(QRect(0, row.top(), ask.width(), row.height())))
                    boxes << b;
            QCOMPARE(boxes.size(), 2);
            std::sort(boxes.begin(), boxes.end(), [&](QSpinBox *a, QSpinBox *b) { return place(a).x() > place(b).x(); });
            QSpinBox *fromBox = boxes.at(0);
            QSpinBox *toBox = boxes.at(1);
            QVERIFY(place(fromBox).right() < row.left());
            QLabel *between = nullptr;
            for (QLabel *l : ask.findChildren<QLabel *>())
                if (l->isVisible() && l->text() == QStringLiteral("تا"))
                    between = l;
            QVERIFY(between);
            QVERIFY(place(between).left() >= place(toBox).right() && place(between).right() <= place(fromBox).left());
            // Typed as read, "from" first, a key for each digit; or pasted or dropped so.
            for (const auto &[box, page] : {std::pair{fromBox, from}, std::pair{toBox, to}}) {
                if (text_arrival::Way(way) != text_arrival::Way::Typed) {
                    arriveInSpinBox(box, text_arrival::Way(way), page);
                    QTest::keyClick(box, Qt::Key_Tab);
                    continue;
                }
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                for (const QChar ch : page)
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::keyClick(box, Qt::Key_Tab);
            }
            QCheckBox *reversed = nullptr;
            for (QCheckBox *b : ask.findChildren<QCheckBox *>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("معکوس"))
                    reversed = b;
            QVERIFY(reversed);
            if (reverse)
                QTest::mouseClick(reversed, Qt::LeftButton, {}, QPoint(reversed->width() - 8, reversed->height() / 2));
            QCOMPARE(reversed->isChecked(), reverse);
            if (!qEnvironmentVariableIsEmpty("CLINIC_KEEP_PDF"))
                ask.grab().save(QDir(qEnvironmentVariable("CLINIC_KEEP_PDF")).filePath(QStringLiteral("print-range.png")));
            QPushButton *go = nullptr;
            for (QPushButton *b : ask.findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("&چاپ"))
                    go = b;
            QVERIFY(go);
            QTest::mouseClick(go, Qt::LeftButton);
        }();
        if (ask.isVisible())
            ask.reject();
        return ask.result() == QDialog::Accepted;
    });
    auto *print = dialog->findChild<QAction *>(QStringLiteral("print"));
    QVERIFY(print);
    print->trigger();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(printer.printRange(), QPrinter::PageRange);
    QCOMPARE(printer.fromPage(), *std::min_element(pages.begin(), pages.end()));
    QCOMPARE(printer.toPage(), *std::max_element(pages.begin(), pages.end()));
    QCOMPARE(pdfInfoPages(paper), int(pages.size()));
    for (int n = 1; n <= pages.size(); ++n) {
        const QString apart = wordsApart(pdfPageWords(paper, n), pdfPageWords(shown, n));
        QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(pages.at(n - 1)).arg(apart)));
    }
    QCOMPARE(Messages::shown(), QStringList());
}

// The preview's page box takes a page typed in Persian or Arabic-Indic digits, as the
// program's number boxes do.
void TestReportPrint::pageBoxTakesPersianDigits()
{
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    QVERIFY(dialog->pageCount() >= 8);
    auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("pageBox"));
    QVERIFY(box);
    for (const auto &[typed, page] : {std::pair{"۵", 5}, std::pair{"٧", 7}, std::pair{"3", 3}, std::pair{"۱", 1}}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QString::fromUtf8(typed))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog->currentPage(), page);
        QCOMPARE(box->value(), page);
    }
}

void TestReportPrint::pageBoxTakesAPagePastedWithMarks_data() { pastedPages(); }

// The preview's page box takes a page pasted, dropped or committed with direction marks around
// it, as every number box does: the preview goes to that page.
void TestReportPrint::pageBoxTakesAPagePastedWithMarks()
{
    QFETCH(int, way);
    QFETCH(QString, pasted);
    QFETCH(int, page);
    if (!text_arrival::possible(text_arrival::Way(way)))
        QSKIP("no selection to paste with the middle button here");
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr, 320);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    QVERIFY2(dialog->pageCount() >= 14, qPrintable(QString::number(dialog->pageCount())));
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->goToPage(3);
    auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("pageBox"));
    QVERIFY(box);
    arriveInSpinBox(box, text_arrival::Way(way), pasted);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), page);
    QCOMPARE(dialog->currentPage(), page);
}

void TestReportPrint::fileWholeOrEarlierKept_data()
{
    QTest::addColumn<bool>("print");      // print to a file; else "ذخيره به صورت PDF"
    QTest::addColumn<qint64>("failAt");   // the disk fills after these bytes (-1: never)
    QTest::addColumn<bool>("earlier");    // a file of the name stands before
    QTest::addColumn<bool>("link");       // the name is a link to the file in another folder
    QTest::newRow("PDF saved over the earlier file") << false << qint64(-1) << true << false;
    QTest::newRow("PDF saved, disk full part way") << false << qint64(40000) << true << false;
    QTest::newRow("PDF saved, disk full at once") << false << qint64(0) << true << false;
    QTest::newRow("PDF saved as a new file, disk full part way") << false << qint64(40000) << false << false;
    QTest::newRow("printed to a file over the earlier file") << true << qint64(-1) << true << false;
    QTest::newRow("printed to a file, disk full part way") << true << qint64(40000) << true << false;
    QTest::newRow("printed to a new file, disk full part way") << true << qint64(40000) << false << false;
    QTest::newRow("PDF saved through a link over its file") << false << qint64(-1) << true << true;
    QTest::newRow("PDF saved through a link to no file yet") << false << qint64(-1) << false << true;
    QTest::newRow("PDF saved through a link, disk full part way") << false << qint64(40000) << true << true;
    QTest::newRow("printed to a file through a link, disk full part way") << true << qint64(40000) << true << true;
}

// A PDF saved or printed to a file is written beside its name and takes it only when whole:
// on a disk that fills part way the earlier file stays byte for byte, no other file is left,
// and the message says the disk is full. A name that is a link is written through: its file,
// in its own folder, is the one written or kept, and the link stays as it was.
void TestReportPrint::fileWholeOrEarlierKept()
{
    QFETCH(bool, print);
    QFETCH(qint64, failAt);
    QFETCH(bool, earlier);
    QFETCH(bool, link);
    if (pdfInfoPages(QString()) == -2)
        QSKIP("pdfinfo is not installed");
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    const int count = dialog->pageCount();

    QTemporaryDir folder, away;
    QVERIFY(folder.isValid() && away.isValid());
    const QString file = folder.filePath(QStringLiteral("earlier.pdf"));
    const QString written = link ? away.filePath(QStringLiteral("month.pdf")) : file;
    if (link)
        QVERIFY(QFile::link(written, file));
    const QByteArray before = "%PDF-1.4 the earlier file, kept as it was\n";
    if (earlier) {
        QFile f(written);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    platform::WholeFile::failWritesAfter(failAt, std::make_error_code(std::errc::no_space_on_device));
    QPrinter printer(QPrinter::HighResolution);
    const auto restore = qScopeGuard([] {
        platform::WholeFile::failWritesAfter(-1, {});
        ReportControl::setTestPrinter(nullptr);
    });
    if (print) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(600);
        ReportControl::setTestPrinter(&printer);
        dialog->findChild<QAction *>(QStringLiteral("print"))->trigger();
    } else {
        platform::Pickers::queue(file);
        dialog->findChild<QAction *>(QStringLiteral("savePdf"))->trigger();
    }

    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const bool stands = failAt < 0 || earlier;
    if (link) {
        QCOMPARE(QDir(folder.path()).entryList(all), QStringList{QStringLiteral("earlier.pdf")});
        QCOMPARE(QFileInfo(file).symLinkTarget(), written);
        QCOMPARE(QDir(away.path()).entryList(all), stands ? QStringList{QStringLiteral("month.pdf")} : QStringList());
    } else {
        QCOMPARE(QDir(folder.path()).entryList(all), stands ? QStringList{QStringLiteral("earlier.pdf")} : QStringList());
    }
    if (failAt < 0) {
        QCOMPARE(pdfInfoPages(written), count);
        QCOMPARE(Messages::shown(), QStringList());
        return;
    }
    if (earlier) {
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    const QString head = print ? QStringLiteral("چاپ گزارش rep_mahane.rpt انجام نشد.\n") + file
                               : QStringLiteral("فايل PDF نوشته نشد:\n") + file;
    const QString kept = earlier ? QStringLiteral("\nفايل پيشين همان گونه که بود مانده است.") : QString();
    QCOMPARE(Messages::shown(), QStringList{head + QStringLiteral("\nجاي خالي ديسک تمام شده است.") + kept});
}

void TestReportPrint::fileWorkEndsAtFailure_data()
{
    QTest::addColumn<bool>("print");      // print to a file; else "ذخيره به صورت PDF"
    QTest::addColumn<qint64>("failAt");   // the disk fills after these bytes
    QTest::newRow("PDF saved, disk full part way") << false << qint64(40000);
    QTest::newRow("PDF saved, disk full at once") << false << qint64(0);
    QTest::newRow("printed to a file, disk full part way") << true << qint64(40000);
}

// Once a write has failed the file cannot come out whole: the pages after it are not painted
// (the clerk does not wait behind the progress box for work thrown away), and the message comes.
void TestReportPrint::fileWorkEndsAtFailure()
{
    QFETCH(bool, print);
    QFETCH(qint64, failAt);
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> owner = openPreview(cr);
    QVERIFY(owner);
    platform::ReportPreview *dialog = owner.get();
    const int count = dialog->pageCount();
    QVERIFY2(count >= 6, qPrintable(QString::number(count)));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("out.pdf"));
    int painted = 0;
    ReportControl::setTestProgress([&](QWidget *, const QString &, int done, int) { painted = qMax(painted, done); });
    platform::WholeFile::failWritesAfter(failAt, std::make_error_code(std::errc::no_space_on_device));
    QPrinter printer(QPrinter::HighResolution);
    const auto restore = qScopeGuard([] {
        platform::WholeFile::failWritesAfter(-1, {});
        ReportControl::setTestPrinter(nullptr);
        ReportControl::setTestProgress({});
    });
    if (print) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(600);
        ReportControl::setTestPrinter(&printer);
        dialog->findChild<QAction *>(QStringLiteral("print"))->trigger();
    } else {
        platform::Pickers::queue(file);
        dialog->findChild<QAction *>(QStringLiteral("savePdf"))->trigger();
    }
    QVERIFY2(painted < count / 2, qPrintable(QStringLiteral("%1 of %2 pages painted").arg(painted).arg(count)));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("جاي خالي ديسک تمام شده است.")));
}

QTEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
