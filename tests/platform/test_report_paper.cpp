// Printing on a paper other than the template's: the print dialog offers page size and
// orientation, and a printer may not hold the template's paper. Each page of the preview is
// printed whole on whatever sheet the printer has, every word of it, in its place on the page
// scaled down keeping its shape and centred (never enlarged); on the template's own paper the
// page prints as the preview shows it, word for word in place.

#include <QComboBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>

#include "platform/look.h"
#include "test_report_fixture.h"

using platform::Messages;
using platform::ReportControl;

namespace {

// A word pdftotext finds on a page, its box in points from the sheet's top left.
struct Word {
    QString text;
    QRectF box;
};
struct Sheet {
    QSizeF size;   // points
    QList<Word> words;
};

Sheet sheetWords(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    Sheet out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return out;
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression size(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const auto m = size.match(xml);
    if (m.hasMatch())
        out.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto w = it.next();
        out.words << Word{w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                                QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
    }
    return out;
}

QStringList sortedTexts(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words)
        out << w.text;
    out.sort();
    return out;
}

// The first difference of two sorted word lists, or an empty text.
QString textsApart(const QStringList &printed, const QStringList &shown)
{
    QMap<QString, int> count;
    for (const QString &w : shown)
        ++count[w];
    for (const QString &w : printed)
        --count[w];
    QStringList lost, added;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > 0)
            lost << QStringLiteral("%1×«%2»").arg(it.value()).arg(it.key());
        else if (it.value() < 0)
            added << QStringLiteral("%1×«%2»").arg(-it.value()).arg(it.key());
    }
    if (lost.isEmpty() && added.isEmpty())
        return QString();
    return QStringLiteral("lost %1 words: %2; added: %3")
        .arg(shown.size() - printed.size() + int(added.size()))
        .arg(lost.mid(0, 12).join(QLatin1Char(' ')), added.mid(0, 12).join(QLatin1Char(' ')));
}

} // namespace

class TestReportPaper : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void printedWholeOnAnyPaper_data();
    void printedWholeOnAnyPaper();

private:
    QString shownPages(platform::ReportPreview &dialog);
    QString printed(platform::ReportPreview &dialog, const std::function<bool(QPrintDialog &)> &answer,
                    QPageLayout &chosen);
    static bool choose(QPrintDialog &ask, const QString &typed, int paper, bool landscape);
    void wholeOnPaper(const QString &shown, const QString &paper, const QPageLayout &own, const QPageLayout &chosen,
                      int count);
};

void TestReportPaper::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
    // Qt's own words in Persian, as the program starts.
    QVERIFY(platform::installQtTranslations(*QCoreApplication::instance()));
}

// The preview's own pages on a PDF of its paper and resolution.
QString TestReportPaper::shownPages(platform::ReportPreview &dialog)
{
    const QString shown = m_dir.filePath(QStringLiteral("shown.pdf"));
    QPdfWriter writer(shown);
    writer.setResolution(dialog.resolution());
    writer.setPageLayout(dialog.pageLayout());
    QPainter painter(&writer);
    for (int i = 0; i < dialog.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        dialog.drawPage(painter, i);
    }
    return shown;
}

// The preview's Print to a PDF printer of 600 dots an inch, the print dialog answered by
// `answer`; the file printed (kept in CLINIC_KEEP_PDF, named by the test's row), and the
// printer's layout as the dialog left it in `chosen`.
QString TestReportPaper::printed(platform::ReportPreview &dialog, const std::function<bool(QPrintDialog &)> &answer,
                                 QPageLayout &chosen)
{
    const QString paper = m_dir.filePath(QStringLiteral("printed.pdf"));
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
    ReportControl::setTestPrintDialog([&](QPrintDialog &ask) {
        const bool go = answer(ask);
        chosen = printer.pageLayout();
        return go;
    });
    auto *print = dialog.findChild<QAction *>(QStringLiteral("print"));
    if (!print)
        return QString();
    print->trigger();
    if (!qEnvironmentVariableIsEmpty("CLINIC_KEEP_PDF")) {
        const QString kept = QDir(qEnvironmentVariable("CLINIC_KEEP_PDF"))
                                 .filePath(QStringLiteral("%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag())));
        QFile::remove(kept);
        QFile::copy(paper, kept);
    }
    return paper;
}

// The pages of `paper`, printed on `chosen`, against the preview's (`shown`, on its own
// layout `own`): as many; on each every word of the preview's page and nothing else, all on
// the sheet's printable area, where the preview's page puts them scaled by one factor for
// both directions (the page's shape kept): the largest that fits, never above one, the page
// centred. On the template's own paper the factor is one and the page where it always was.
void TestReportPaper::wholeOnPaper(const QString &shown, const QString &paper, const QPageLayout &own,
                                   const QPageLayout &chosen, int count)
{
    QCOMPARE(pdfPages(paper), count);
    // The page's paint area on its own sheet and the printable area of the sheet printed, in points.
    const QRectF from = own.paintRect(QPageLayout::Point);
    const QRectF to = chosen.paintRect(QPageLayout::Point);
    const qreal fit = qMin<qreal>(1, qMin(to.width() / from.width(), to.height() / from.height()));
    const QPointF corner = to.topLeft() + QPointF(to.width() - from.width() * fit, to.height() - from.height() * fit) / 2;
    auto place = [&](const QPointF &onShown) { return corner + (onShown - from.topLeft()) * fit; };
    for (int page = 1; page <= count; ++page) {
        const Sheet onPaper = sheetWords(paper, page);
        const Sheet onPreview = sheetWords(shown, page);
        QVERIFY(onPreview.words.size() > 3);
        QCOMPARE(onPaper.size.toSize(), chosen.fullRect(QPageLayout::Point).size().toSize());
        // Every word, and no other (pdftotext leaves out what falls off the sheet).
        const QString apart = textsApart(sortedTexts(onPaper.words), sortedTexts(onPreview.words));
        QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("page %1 of %2: %3").arg(page).arg(count).arg(apart)));
        // Each whole on the printable area (a letter's outline may reach a little past its line).
        for (const Word &w : onPaper.words)
            QVERIFY2(to.adjusted(-2, -2, 2, 2).contains(w.box),
                     qPrintable(QStringLiteral("page %1: «%2» at %3,%4-%5,%6 outside %7,%8-%9,%10")
                                    .arg(page).arg(w.text).arg(w.box.left()).arg(w.box.top()).arg(w.box.right())
                                    .arg(w.box.bottom()).arg(to.left()).arg(to.top()).arg(to.right()).arg(to.bottom())));
        // Each where the preview's page puts it, scaled: the nearest of its text within a point.
        QMultiHash<QString, QRectF> left;
        for (const Word &w : onPaper.words)
            left.insert(w.text, w.box);
        for (const Word &w : onPreview.words) {
            const QPointF want = place(w.box.topLeft());
            auto best = left.end();
            qreal distance = 1e9;
            for (auto it = left.find(w.text); it != left.end() && it.key() == w.text; ++it) {
                const qreal d = QLineF(it.value().topLeft(), want).length();
                if (d < distance) {
                    distance = d;
                    best = it;
                }
            }
            QVERIFY2(best != left.end() && distance < 1,
                     qPrintable(QStringLiteral("page %1: «%2» wanted at %3,%4, nearest %5 points away")
                                    .arg(page).arg(w.text).arg(want.x()).arg(want.y()).arg(distance)));
            // The word's size scaled alike.
            QVERIFY2(qAbs(best.value().width() - w.box.width() * fit) < 1,
                     qPrintable(QStringLiteral("page %1: «%2» %3 points wide, %4 on the preview")
                                    .arg(page).arg(w.text).arg(best.value().width()).arg(w.box.width())));
            left.erase(best);
        }
    }
}

void TestReportPaper::printedWholeOnAnyPaper_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("paper");        // QPageSize::PageSizeId
    QTest::addColumn<bool>("landscape");
    // Null: the printer set to the paper (as the dialog sets it, or a printer that has only that
    // paper). Else the paper picked in the dialog itself by the keyboard: the first letters of
    // its name in the page size box (Qt's names, in Persian where it has them), nothing when
    // the template's paper stays.
    QTest::addColumn<QString>("typed");
    const QString set;
    // The month's service report: A4 landscape.
    const QString service = QStringLiteral("rep_mahane");
    QTest::newRow("service report, its own A4 landscape") << service << 60 << int(QPageSize::A4) << true << set;
    QTest::newRow("service report on A4 portrait") << service << 60 << int(QPageSize::A4) << false << set;
    QTest::newRow("service report on A5 landscape") << service << 60 << int(QPageSize::A5) << true << set;
    QTest::newRow("service report on Letter landscape") << service << 60 << int(QPageSize::Letter) << true << set;
    QTest::newRow("service report on Letter, in the dialog")
        << service << 30 << int(QPageSize::Letter) << true << QStringLiteral("نامه");
    QTest::newRow("service report on A4 portrait, in the dialog")
        << service << 30 << int(QPageSize::A4) << false << QStringLiteral("");
    // The clinical file report: A4 portrait.
    const QString clinical = QStringLiteral("rep_of_bimar");
    QTest::newRow("clinical file report, its own A4 portrait") << clinical << 70 << int(QPageSize::A4) << false << set;
    QTest::newRow("clinical file report on A4 landscape") << clinical << 70 << int(QPageSize::A4) << true << set;
    QTest::newRow("clinical file report on A5 portrait") << clinical << 70 << int(QPageSize::A5) << false << set;
    QTest::newRow("clinical file report on Letter portrait") << clinical << 70 << int(QPageSize::Letter) << false << set;
    QTest::newRow("clinical file report on A5, in the dialog")
        << clinical << 40 << int(QPageSize::A5) << false << QStringLiteral("A5");
    // The signature sheet: A5 portrait, smaller than every other sheet here.
    const QString signatures = QStringLiteral("rep_emzaa5");
    QTest::newRow("signature sheet, its own A5 portrait") << signatures << 1 << int(QPageSize::A5) << false << set;
    QTest::newRow("signature sheet on A4 portrait") << signatures << 1 << int(QPageSize::A4) << false << set;
    QTest::newRow("signature sheet on A4 landscape") << signatures << 1 << int(QPageSize::A4) << true << set;
    QTest::newRow("signature sheet on Letter portrait") << signatures << 1 << int(QPageSize::Letter) << false << set;
}

// The preview's Print with a paper and orientation chosen in the print dialog (the margins
// stay the template's, as the dialog keeps them): every page whole on it.
void TestReportPaper::printedWholeOnAnyPaper()
{
    QFETCH(QString, report);
    QFETCH(int, rows);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, typed);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Messages::reset();
    ReportControl cr;
    const std::unique_ptr<platform::ReportPreview> dialog = openPreview(cr, rows, report);
    QVERIFY(dialog);
    const QString shown = shownPages(*dialog);
    const auto orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout chosen;
    const QString onPaper = printed(*dialog, [&](QPrintDialog &ask) {
        if (!typed.isNull())
            return choose(ask, typed, paper, landscape);
        ask.printer()->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        ask.printer()->setPageOrientation(orientation);
        return true;
    }, chosen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(chosen.pageSize().id(), QPageSize::PageSizeId(paper));
    QCOMPARE(chosen.orientation(), orientation);
    wholeOnPaper(shown, onPaper, dialog->pageLayout(), chosen, dialog->pageCount());
}

// The paper as the clerk chooses it: "ویژگی‌ها", the page size picked in its box with the
// keyboard (`typed`, then the arrows to the size among those so named), the orientation
// clicked, "تأیید", "&چاپ". False when the dialog was not accepted.
bool TestReportPaper::choose(QPrintDialog &ask, const QString &typed, int paper, bool landscape)
{
    auto button = [](QWidget *in, const QString &text) -> QPushButton * {
        for (QPushButton *b : in->findChildren<QPushButton *>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    };
    ask.show();
    [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&ask));
        QPushButton *properties = button(&ask, QStringLiteral("ویژگی‌ها"));
        QVERIFY(properties);
        bool chose = false;
        // The properties are a dialog of their own, answered once it is up.
        QTimer::singleShot(0, &ask, [&] {
            QWidget *box = QApplication::activeModalWidget();
            [&] {
                QVERIFY(box && box != &ask);
                auto *size = box->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
                QVERIFY(size && size->isVisible());
                size->setFocus();
                const QString name = QPageSize::name(QPageSize::PageSizeId(paper));
                for (const QChar ch : typed)
                    QTest::sendKeyEvent(QTest::Click, size, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QVERIFY2(size->currentText().startsWith(typed), qPrintable(size->currentText()));
                for (int i = 0; i < 6 && size->currentText() != name; ++i)
                    QTest::keyClick(size, Qt::Key_Up);
                for (int i = 0; i < 12 && size->currentText() != name; ++i)
                    QTest::keyClick(size, Qt::Key_Down);
                QCOMPARE(size->currentText(), name);
                QRadioButton *way = nullptr;
                for (QRadioButton *b : box->findChildren<QRadioButton *>())
                    if (b->isVisible() && b->text() == QString(landscape ? "افقی" : "عمودی"))
                        way = b;
                QVERIFY(way);
                QTest::mouseClick(way, Qt::LeftButton, {}, QPoint(way->width() - 8, way->height() / 2));
                QVERIFY(way->isChecked());
                QPushButton *ok = button(box, QStringLiteral("تأیید"));
                QVERIFY(ok);
                QTest::mouseClick(ok, Qt::LeftButton);
                chose = true;
            }();
            if (box && box->isVisible() && box != &ask)
                QMetaObject::invokeMethod(box, "reject");
        });
        QTest::mouseClick(properties, Qt::LeftButton);
        QVERIFY(chose);
        QPushButton *go = button(&ask, QStringLiteral("چاپ"));
        QVERIFY(go);
        QTest::mouseClick(go, Qt::LeftButton);
    }();
    if (ask.isVisible())
        ask.reject();
    return ask.result() == QDialog::Accepted;
}

QTEST_MAIN(TestReportPaper)
#include "test_report_paper.moc"
