// Windows closed while a report works, as a window manager or a log-out closes them (a close to
// the top-level window): the progress box, then the preview or the report window, while the
// pages are found, while the preview paints, while "ذخيره به صورت PDF" writes page k of n and
// while Print prints page k of n. The program stays up, the work ends first, the file it
// writes is whole (pdfinfo opens it and finds every page), and the closed window goes after.

#include <QtTest>

#include <QAction>
#include <QPointer>
#include <QPrinter>
#include <QWindow>

#include "common/database.h"
#include "pdf_info.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/report_preview.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "report_fixture.h"
#include "reports/rep_karkerd.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;
using platform::ReportPreview;

namespace {

enum class Stage { Finding, Painting, Saving, Printing };
enum class Closed { Preview, Window };

// A busy Khordad 1403 for the colleagues' work report: several pages.
void busyMonth(clinic::Connection& c)
{
    rfix::profile(c);
    rfix::physician(c);
    c.exec(QStringLiteral("INSERT INTO hamkar (h_autocode, h_namfam) VALUES (1, 'مينا صالحي'), (2, 'رضا کريمي')"));
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 650000, mab_dolati = 420000"));
    for (int i = 0; i < 180; ++i) {
        rfix::Patient p;
        p.family = QStringLiteral("احمدي %1").arg(i);
        rfix::Prescription r;
        r.patient = rfix::patient(c, p);
        r.last = QStringLiteral("03/03/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.hamkar = 1 + i % 2;
        rfix::prescription(c, r);
    }
}

ReportPreview* shownPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// A close to the top-level window, as the window system delivers it, once events are let
// through; `closed` counts the closes that the window took at once.
void closeLater(QWidget* w, int* closed)
{
    QPointer<QWidget> target(w);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, closed] {
            if (target && target->windowHandle() && target->windowHandle()->close())
                ++*closed;
        },
        Qt::QueuedConnection);
}

}  // namespace

class TestReportCloses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        ReportControl::setTestRunsShowPreview(true);
        // The shipped templates, also where only the tests are built.
        platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
    }
    void cleanupTestCase()
    {
        ReportControl::setTestRunsShowPreview(false);
        platform::setProgramFolder(QString());
    }
    void cleanup()
    {
        ReportControl::setTestProgress({});
        ReportControl::setTestPrinter(nullptr);
        QList<QPointer<ReportPreview>> previews;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w))
                previews << p;
        for (const QPointer<ReportPreview>& p : previews)
            delete p.data();
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void closedWhileWorking_data();
    void closedWhileWorking();
};

void TestReportCloses::closedWhileWorking_data()
{
    QTest::addColumn<int>("stageRow");    // Stage
    QTest::addColumn<int>("closedRow");   // Closed
    QTest::newRow("pages being found, the report window") << int(Stage::Finding) << int(Closed::Window);
    QTest::newRow("the preview painting, the preview") << int(Stage::Painting) << int(Closed::Preview);
    QTest::newRow("the preview painting, the report window") << int(Stage::Painting) << int(Closed::Window);
    QTest::newRow("Save as PDF page 2 of n, the preview") << int(Stage::Saving) << int(Closed::Preview);
    QTest::newRow("Save as PDF page 2 of n, the report window") << int(Stage::Saving) << int(Closed::Window);
    QTest::newRow("Print page 2 of n, the preview") << int(Stage::Printing) << int(Closed::Preview);
    QTest::newRow("Print page 2 of n, the report window") << int(Stage::Printing) << int(Closed::Window);
}

void TestReportCloses::closedWhileWorking()
{
    QFETCH(int, stageRow);
    QFETCH(int, closedRow);
    const auto stage = Stage(stageRow);
    const auto closed = Closed(closedRow);
    if (pdfInfoPages(QString()) == -2)
        QSKIP("pdfinfo is not installed");
    TestDatabase db;
    {
        clinic::Connection c;
        busyMonth(c);
    }
    Messages::reset();
    ReportControl::clearRuns();
    auto* w = Forms::show<rep_karkerd>();
    w->Text3->setText(QStringLiteral("03"));
    const int month = w->XPCombo2->findText(QStringLiteral("خرداد"));
    QVERIFY(month >= 0);
    w->XPCombo2->setCurrentIndex(month);
    emit w->XPCombo2->activated(month);
    w->Option2->setChecked(true);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // The work's name at the stage, and the step at which the closes are sent.
    const QString what = stage == Stage::Finding  ? QStringLiteral("ساختن صفحه هاي پيش نمايش")
                         : stage == Stage::Saving ? QStringLiteral("نوشتن فايل PDF")
                                                  : QStringLiteral("چاپ گزارش");
    QPointer<QWidget> target;
    int sent = 0;
    int tookAtOnce = 0;   // closes the box or the window took while the work ran
    ReportControl::setTestProgress([&](QWidget* progress, const QString& work, int done, int total) {
        if (work != what || stage == Stage::Painting)
            return;
        if (sent == 0 && (stage == Stage::Finding || done == qMin(2, total))) {
            closeLater(progress, &tookAtOnce);
            closeLater(target, &tookAtOnce);
            ++sent;
        }
    });

    if (stage == Stage::Finding)
        target = w;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QPointer<ReportPreview> preview = shownPreview();
    if (stage == Stage::Finding) {
        // The run ended before the window went: the preview stands, the window goes after.
        QCOMPARE(sent, 1);
        QVERIFY(preview);
        QCOMPARE(tookAtOnce, 0);
        QTRY_VERIFY(!Forms::isLoaded<rep_karkerd>());
        Forms::destroyPending();
        QVERIFY(preview);
        return;
    }
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview.data()));
    const int count = preview->pageCount();
    QVERIFY2(count >= 4, qPrintable(QString::number(count)));
    if (closed == Closed::Window) {
        // Shown again from the menu, as the clerk may.
        w = Forms::show<rep_karkerd>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        target = w;
    } else {
        target = preview.data();
    }

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("earlier.pdf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 the earlier file\n");
    }
    QPrinter printer(QPrinter::HighResolution);
    if (stage == Stage::Painting) {
        // A close as the view paints its pages.
        struct OnPaint : QObject {
            QPointer<QWidget> target;
            bool sent = false;
            int closes = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && !sent) {
                    sent = true;
                    closeLater(target, &closes);
                }
                return false;
            }
        } onPaint;
        onPaint.target = target;
        preview->pageView()->installEventFilter(&onPaint);
        preview->goToPage(count);
        preview->pageView()->repaint();
        QVERIFY(onPaint.sent);
        if (closed == Closed::Preview)
            QTRY_VERIFY(!preview);
        else
            QTRY_VERIFY(!Forms::isLoaded<rep_karkerd>());
        Forms::destroyPending();
        return;
    }
    if (stage == Stage::Saving) {
        platform::Pickers::queue(file);
        preview->findChild<QAction*>(QStringLiteral("savePdf"))->trigger();
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(300);
        ReportControl::setTestPrinter(&printer);
        preview->findChild<QAction*>(QStringLiteral("print"))->trigger();
    }
    QCOMPARE(sent, 1);
    QCOMPARE(tookAtOnce, 0);
    QCOMPARE(Messages::shown(), QStringList());
    // The work ended first: the file is whole, every page in it.
    QCOMPARE(pdfInfoPages(file), count);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("earlier.pdf")});
    // Then the window closed goes.
    if (closed == Closed::Preview)
        QTRY_VERIFY(!preview);
    else
        QTRY_VERIFY(!Forms::isLoaded<rep_karkerd>());
    Forms::destroyPending();
}

QTEST_MAIN(TestReportCloses)
#include "test_report_closes.moc"
