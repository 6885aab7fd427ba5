// The layout check of the test support, tried on purpose: on the main window (a window of fixed
// size under the program's look) a caption made too long, a control moved out of its window and
// one moved onto another are each named, and the window as built passes; on the clinic profile,
// the insurers and the expense-kinds windows a box for Persian text whose text does not start at
// its right edge is named, and boxes set left to right are not; on the clinical file and the
// compact window a Latin caption laid out against its control's direction is named.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include "app/bkp_changedir.h"
#include "app/mainS.h"
#include "clinical/frm_files.h"
#include "entry_compact/inp_khedmat_min.h"
#include "app/sabetha.h"
#include "finance/vocabulary_window.h"
#include "refdata/bimeha.h"
#include "layout_check.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "test_database.h"

using platform::Forms;

class TestLayoutCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        platform::applyPersianLook(*qApp);
    }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void faultsAreNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as built") << "" << "";
        QTest::newRow("caption too long") << "caption" << "^mainS\\.XPButton33: text \".*\" needs \\d+ px, has \\d+$";
        QTest::newRow("control moved out") << "out" << "^mainS\\.XPButton32: lies outside its window";
        QTest::newRow("control moved onto another")
            << "onto" << "^mainS\\.XPButton3(2: overlaps XPButton33|3: overlaps XPButton32)$";
    }

    void faultsAreNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        TestDatabase db;
        auto* m = Forms::show<mainS>();
        m->Timer1->stop();
        m->Timer2->stop();
        m->XPButton1->click();  // the row of XPButton32 and XPButton33
        QCoreApplication::processEvents();
        QPushButton* b32 = m->button(QStringLiteral("XPButton32"));
        QPushButton* b33 = m->button(QStringLiteral("XPButton33"));
        QVERIFY(b32 && b33 && b32->isVisible() && b33->isVisible());
        if (change == QLatin1String("caption")) {
            b33->setText(b33->text() + QStringLiteral(" ") + b33->text() + QStringLiteral(" ") + b33->text());
            QCoreApplication::processEvents();
        } else if (change == QLatin1String("out")) {
            // Its right-hand part past the window's edge.
            const QPoint origin = b32->parentWidget()->mapTo(m, QPoint());
            b32->move(m->width() - 20 - origin.x(), b32->y());
        } else if (change == QLatin1String("onto")) {
            b33->move(b32->pos() + QPoint(10, 0));
        }
        const QStringList faults = layout::faults(m);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        const QRegularExpression pattern(expected);
        bool named = false;
        for (const QString& f : faults)
            named = named || pattern.match(f).hasMatch();
        QVERIFY2(named, qPrintable(expected + QStringLiteral(" not among:\n") + faults.join(QLatin1Char('\n'))));
    }

    // A box for Persian text shows it from its right edge as painted; boxes set left to right
    // (codes, dates, amounts) are left as they are.
    void persianTextFromTheRight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("fault");
        const int vcentre = Qt::AlignVCenter;
        QTest::newRow("profile as built") << "sabetha" << "" << 0 << false;
        QTest::newRow("name box aligned right in the form (mirrored)")
            << "sabetha" << "Text2" << int(Qt::AlignRight | vcentre) << true;
        QTest::newRow("name box aligned left as painted")
            << "sabetha" << "Text2" << int(Qt::AlignLeft | Qt::AlignAbsolute | vcentre) << true;
        QTest::newRow("name box centred") << "sabetha" << "Text2" << int(Qt::AlignHCenter | vcentre) << true;
        QTest::newRow("name box aligned right as painted")
            << "sabetha" << "Text2" << int(Qt::AlignRight | Qt::AlignAbsolute | vcentre) << false;
        QTest::newRow("name box leading (right in a right-to-left window)")
            << "sabetha" << "Text2" << int(Qt::AlignLeft | vcentre) << false;
        QTest::newRow("code box set left to right, aligned left")
            << "sabetha" << "Text3" << int(Qt::AlignLeft | vcentre) << false;
        QTest::newRow("insurers as built") << "bimeha" << "" << 0 << false;
        QTest::newRow("insurers footer box aligned left as painted")
            << "bimeha" << "Text11" << int(Qt::AlignLeft | Qt::AlignAbsolute) << true;
        QTest::newRow("expense kinds as built") << "haz" << "" << 0 << false;
        QTest::newRow("expense kinds title box aligned right in the form (mirrored)")
            << "haz" << "Textbox2" << int(Qt::AlignRight | vcentre) << true;
    }

    void persianTextFromTheRight()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, alignment);
        QFETCH(bool, fault);
        TestDatabase db;
        QWidget* w = nullptr;
        if (window == QLatin1String("sabetha"))
            w = Forms::show<sabetha>();
        else if (window == QLatin1String("bimeha"))
            w = Forms::show<bimeha>();
        else
            w = Forms::show<haz>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        if (!box.isEmpty()) {
            if (auto* e = w->findChild<QLineEdit*>(box)) {
                e->setAlignment(Qt::Alignment(alignment));
            } else {
                auto* p = w->findChild<QPlainTextEdit*>(box);
                QVERIFY2(p, qPrintable(box));
                QTextOption o = p->document()->defaultTextOption();
                o.setAlignment(Qt::Alignment(alignment));
                p->document()->setDefaultTextOption(o);
            }
        }
        QStringList persian;
        for (const QString& f : layout::faults(w))
            if (f.contains(QLatin1String("Persian text")))
                persian << f;
        if (!fault) {
            QVERIFY2(persian.isEmpty(), qPrintable(persian.join(QLatin1Char('\n'))));
            return;
        }
        const QRegularExpression pattern(QStringLiteral("^%1\\.%2: Persian text ends \\d+ px left of the box's right edge$")
                                             .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                            : w->objectName(),
                                                  box));
        QCOMPARE(persian.size(), 1);
        QVERIFY2(pattern.match(persian.first()).hasMatch(), qPrintable(persian.first()));
    }

    // A caption with no Persian letter is laid out in its control's direction (a tab's: its
    // page's). The clinical file's tab "Other inf." and plan buttons ">" and "<" on their
    // left-to-right pages, and the compact window's browse buttons "|<" "<" ">" ">|" in their
    // right-to-left row (mirrored, so each points toward its record), pass under the program's
    // look. A style that lays every caption out right to left is named on the clinical file
    // (".Other inf", mirrored arrows); one that lays every Latin caption out left to right is
    // named on the compact window (the first record's button at the right end pointing left) and
    // on the clinical file's tab "files of " (its page is right to left: its space moves).
    void captionsInTheirControlsDirection_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("expected");
        const QString ltr = QStringLiteral("frm_filesForm.%1: caption \"%2\" is not laid out left to right as its control is");
        const QString rtl = QStringLiteral("inp_khedmat_minForm.%1: caption \"%2\" is not laid out right to left as its control is");
        QTest::newRow("clinical file, the program's look") << QStringLiteral("frm_files") << int(Look) << QStringList();
        QTest::newRow("clinical file, all right to left")
            << QStringLiteral("frm_files") << int(Plain)
            << QStringList{ltr.arg(QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("Other inf.")),
                           ltr.arg(QStringLiteral("XPButton2"), QStringLiteral(">")),
                           ltr.arg(QStringLiteral("XPButton3"), QStringLiteral("<"))};
        QTest::newRow("clinical file, Latin left to right")
            << QStringLiteral("frm_files") << int(LatinLeftToRight)
            << QStringList{QStringLiteral("frm_filesForm.qt_tabwidget_tabbar: caption \"files of \" is not laid out right to left as its control is")};
        QTest::newRow("compact window, the program's look")
            << QStringLiteral("inp_khedmat_min") << int(Look) << QStringList();
        QTest::newRow("compact window, Latin left to right")
            << QStringLiteral("inp_khedmat_min") << int(LatinLeftToRight)
            << QStringList{rtl.arg(QStringLiteral("Command5"), QStringLiteral("|<")),
                           rtl.arg(QStringLiteral("Command4"), QStringLiteral("<")),
                           rtl.arg(QStringLiteral("Command3"), QStringLiteral(">")),
                           rtl.arg(QStringLiteral("Command2"), QStringLiteral(">|"))};
    }

    void captionsInTheirControlsDirection()
    {
        QFETCH(QString, window);
        QFETCH(int, style);
        QFETCH(QStringList, expected);
        TestDatabase db;
        QStyle* look = QApplication::style();
        const QString base = qobject_cast<QProxyStyle*>(look) ? qobject_cast<QProxyStyle*>(look)->baseStyle()->name()
                                                             : look->name();
        if (style == Plain)
            QApplication::setStyle(QStyleFactory::create(base));
        else if (style == LatinLeftToRight)
            QApplication::setStyle(new LatinLeftToRightStyle(QStyleFactory::create(base)));
        const auto restored = qScopeGuard([] { platform::applyPersianLook(*qApp); });
        QWidget* w = window == QLatin1String("frm_files") ? static_cast<QWidget*>(Forms::show<frm_files>())
                                                          : static_cast<QWidget*>(Forms::show<inp_khedmat_min>());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("XTab1"));
        QStringList found;
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const QString& f : layout::faults(w))
                if (f.contains(QLatin1String("as its control is")) && !found.contains(f))
                    found << f;
        }
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }

    // A path reads as written, left to right, wherever a box shows one: the folder box
    // "جستجو در:" of the pickers (Save as PDF, the export window's "...", the clinical file's
    // "...") and its list of folders, and the backup's drive list. Under the program's look none
    // is named; a style laying each text out in the painter's direction (right to left) names
    // them, and one laying only Latin text left to right names a folder with a Persian name.
    // CLINIC_KEEP_SHOTS=folder keeps a picture of each window.
    void pathsReadAsWritten_data()
    {
        QTest::addColumn<QString>("window");  // a picker ("save", "folder", "open") or the backup's "drives"
        QTest::addColumn<QString>("folder");  // the picker's folder, under a temporary one
        QTest::addColumn<int>("style");
        QTest::newRow("Save as PDF, the program's look") << "save" << "a/b/c" << int(Look);
        QTest::newRow("Save as PDF, right to left") << "save" << "a/b/c" << int(Plain);
        QTest::newRow("Save as PDF, a Persian folder, the program's look") << "save" << "گزارشها/مهر" << int(Look);
        QTest::newRow("Save as PDF, a Persian folder, Latin left to right")
            << "save" << "گزارشها/مهر" << int(LatinLeftToRight);
        QTest::newRow("claim folder picker, the program's look") << "folder" << "a/b/c" << int(Look);
        QTest::newRow("claim folder picker, right to left") << "folder" << "a/b/c" << int(Plain);
        QTest::newRow("clinical file's document picker, the program's look") << "open" << "a/b/c" << int(Look);
        QTest::newRow("clinical file's document picker, right to left") << "open" << "a/b/c" << int(Plain);
        QTest::newRow("backup's drive list, the program's look") << "drives" << "" << int(Look);
        QTest::newRow("backup's drive list, right to left") << "drives" << "" << int(Plain);
    }

    void pathsReadAsWritten()
    {
        QFETCH(QString, window);
        QFETCH(QString, folder);
        QFETCH(int, style);
        TestDatabase db;
        QStyle* look = QApplication::style();
        const QString base = qobject_cast<QProxyStyle*>(look) ? qobject_cast<QProxyStyle*>(look)->baseStyle()->name()
                                                             : look->name();
        if (style == Plain)
            QApplication::setStyle(QStyleFactory::create(base));
        else if (style == LatinLeftToRight)
            QApplication::setStyle(new LatinLeftToRightStyle(QStyleFactory::create(base)));
        const auto restored = qScopeGuard([] { platform::applyPersianLook(*qApp); });

        QTemporaryDir dir;
        const QString path = QDir::cleanPath(dir.filePath(folder));
        QVERIFY(QDir().mkpath(path));
        std::unique_ptr<QFileDialog> picker;
        QWidget* w = nullptr;
        QComboBox* box = nullptr;
        if (window == QLatin1String("drives")) {
            auto* drives = Forms::show<bkp_changedir>();
            w = drives;
            box = drives->Drive1;
        } else {
            using Kind = platform::Pickers::Kind;
            const Kind kind = window == QLatin1String("save")   ? Kind::SaveFile
                              : window == QLatin1String("open") ? Kind::OpenFile
                                                                : Kind::Folder;
            picker = platform::Pickers::dialog(kind, QStringLiteral("ذخيره به صورت PDF"),
                                               kind == Kind::SaveFile ? path + QStringLiteral("/rep_mahane.pdf") : path);
            w = picker.get();
            box = w->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            QVERIFY(box);
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        if (picker)
            QCOMPARE(box->currentText(), QDir::toNativeSeparators(path));
        const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
        if (!keep.isEmpty()) {
            QString name = QString::fromUtf8(QTest::currentDataTag());
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            w->grab().save(QDir(keep).filePath(name + QStringLiteral(".png")));
        }
        QStringList found;
        for (const QString& f : layout::faults(w))
            if (f.contains(QLatin1String("read left to right as written")))
                found << f;
        if (style == Look) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
            return;
        }
        // The box's own path (the backup's first drive may be "/", the same either way).
        const QString shown = box->currentText();
        if (shown.size() > 1)
            QVERIFY2(found.contains(QStringLiteral("%1.%2: path \"%3\" does not read left to right as written")
                                        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                       : w->objectName(),
                                             box->objectName(), shown)),
                     qPrintable(found.join(QLatin1Char('\n'))));
        bool listed = false;
        for (int i = 0; i < box->count(); ++i)
            listed = listed || box->itemText(i).size() > 1;
        if (listed)
            QVERIFY2(found.join(QLatin1Char('\n')).contains(QStringLiteral(": listed path \"")),
                     qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A path a label shows reads as written, a line of its text or within a sentence: the
    // backup's copy in a Persian folder, a PDF under two Persian folders (a line of a
    // several-line message), a claim folder held between marks in a sentence, a data file inside
    // a sentence. A message box through the program's messages, or a label under the program's
    // look, is not named; the same text set straight into a message box, or a label painted by a
    // style that leaves the text as it is, is named (its names swapped: "050925" before
    // "پشتيبان", "ناموجود" before "گزارشها").
    void labelPathsReadAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");  // "message": the program's box; "box": a bare one; "label"
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("named");
        const QString backup = QStringLiteral("/tmp/clinic/پشتيبان/050925/kavosin.db");
        const QString pdf = QStringLiteral("/tmp/clinic/گزارشها/ناموجود/x.pdf");
        const QString pdfText = QStringLiteral("فايل PDF نوشته نشد:\n") + pdf + QStringLiteral("\nپوشه فايل وجود ندارد.");
        const QString claims = QStringLiteral("/media/stick/ارسال/مهر");
        const QString claimText = QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") + QChar(0x202A) +
                                  claims + QChar(0x202C);
        const QString data = QStringLiteral("/home/clinic/اطلاعات/kavosin.db");
        const QString dataText = QStringLiteral("فايل اطلاعات ") + data + QStringLiteral(" کامل نيست و برنامه آن را باز نمي کند.");
        QTest::newRow("backup copy, the program's message") << backup << "message" << int(Plain) << QStringList();
        QTest::newRow("backup copy, a bare box") << backup << "box" << int(Plain) << QStringList{backup};
        QTest::newRow("backup copy, a label under the look") << backup << "label" << int(Look) << QStringList();
        QTest::newRow("PDF not written, the program's message") << pdfText << "message" << int(Plain) << QStringList();
        QTest::newRow("PDF not written, a bare box") << pdfText << "box" << int(Plain) << QStringList{pdf};
        QTest::newRow("PDF not written, a label under the look") << pdfText << "label" << int(Look) << QStringList();
        QTest::newRow("PDF not written, a label of a plain style") << pdfText << "label" << int(Plain) << QStringList{pdf};
        QTest::newRow("claim folder in a sentence, the program's message")
            << claimText << "message" << int(Plain) << QStringList();
        QTest::newRow("claim folder in a sentence, a bare box") << claimText << "box" << int(Plain) << QStringList{claims};
        QTest::newRow("data file in a sentence, the program's message") << dataText << "message" << int(Plain) << QStringList();
        QTest::newRow("data file in a sentence, a label of a plain style")
            << dataText << "label" << int(Plain) << QStringList{data};
        QTest::newRow("no path") << QStringLiteral("عمليات پشتيبان گيري با موفقيت انجام شد") << "box" << int(Plain)
                                 << QStringList();
    }

    void labelPathsReadAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, style);
        QFETCH(QStringList, named);
        QStyle* look = QApplication::style();
        const QString base = qobject_cast<QProxyStyle*>(look) ? qobject_cast<QProxyStyle*>(look)->baseStyle()->name()
                                                             : look->name();
        if (style == Plain)
            QApplication::setStyle(QStyleFactory::create(base));
        const auto restored = qScopeGuard([] {
            platform::applyPersianLook(*qApp);
            platform::Messages::reset();
        });
        QStringList found;
        auto check = [&](QWidget* w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
            if (!keep.isEmpty()) {
                QString name = QString::fromUtf8(QTest::currentDataTag());
                name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
                w->grab().save(QDir(keep).filePath(name + QStringLiteral(".png")));
            }
            for (const QString& f : layout::faults(w))
                if (f.contains(QLatin1String("read left to right as written")))
                    found << f;
        };
        if (shown == QLatin1String("message")) {
            platform::Messages::reset();
            platform::Messages::watchBoxes([&](QMessageBox& box) { check(&box); });
            platform::Messages::ok(text);
            QCOMPARE(platform::Messages::shown(), QStringList{text});
        } else if (shown == QLatin1String("box")) {
            QMessageBox box;
            platform::Messages::layOutNotice(box, QStringLiteral("-"), Qt::RightToLeft);
            box.setText(text);
            box.show();
            check(&box);
        } else {
            QWidget window;
            window.setObjectName(QStringLiteral("window"));
            auto* label = new QLabel(text, &window);
            label->setObjectName(QStringLiteral("Label1"));
            label->setGeometry(10, 10, 460, 90);
            window.resize(480, 110);
            window.show();
            check(&window);
        }
        QStringList expected;
        for (const QString& path : named)
            expected << path;
        QCOMPARE(found.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(found.at(i).endsWith(QStringLiteral(": path \"%1\" does not read left to right as written").arg(expected.at(i))),
                     qPrintable(found.join(QLatin1Char('\n'))));
    }

private:
    enum Style { Look, Plain, LatinLeftToRight };
    // Every caption with no Persian letter laid out left to right, whatever its control's direction.
    class LatinLeftToRightStyle : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                          const QString& text, QPalette::ColorRole textRole) const override
        {
            bool latin = true;
            for (const QChar c : text)
                latin = latin && c.direction() != QChar::DirR && c.direction() != QChar::DirAL;
            if (latin)
                flags = int(QStyle::visualAlignment(painter->layoutDirection(), Qt::Alignment(flags))) |
                        Qt::TextForceLeftToRight;
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
        }
    };
};

QTEST_MAIN(TestLayoutCheck)
#include "test_layout_check.moc"
