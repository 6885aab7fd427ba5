#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/look.h"

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::applyPersianLook(*qApp); }

    void rightToLeft();
    void windowsFontsDrawnWithPersianFonts_data();
    void windowsFontsDrawnWithPersianFonts();
    void programFolder();
    void captionsInTheirControlsDirection_data();
    void captionsInTheirControlsDirection();
    void qtWordsInPersian();
    void qtWordsEnglishWithoutTheTranslation();
    void pathsHeldAsWritten_data();
    void pathsHeldAsWritten();
};

namespace {

bool holdsPersianLetter(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic && c.isLetter())
            return true;
    return false;
}

// The texts of the context menu a right click on the box opens (Qt sends the box this event
// for the click), read while it is open.
QStringList contextMenuTexts(QLineEdit &box)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &event);
    QStringList texts;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    menu->close();
    return texts;
}

// The texts of a print dialog's own controls, its buttons and labels.
QStringList printDialogTexts()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    QStringList texts;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->isVisible())
            texts << b->text();
    for (QLabel *l : dialog.findChildren<QLabel *>())
        if (l->isVisible())
            texts << l->text();
    dialog.close();
    return texts;
}

} // namespace

void TestLook::rightToLeft()
{
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
    QLabel label;
    QCOMPARE(label.layoutDirection(), Qt::RightToLeft);
}

void TestLook::windowsFontsDrawnWithPersianFonts_data()
{
    QTest::addColumn<QString>("windowsFamily");
    QTest::newRow("B Mitra") << QStringLiteral("B Mitra");
    QTest::newRow("B Titr") << QStringLiteral("B Titr");
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma");
}

void TestLook::windowsFontsDrawnWithPersianFonts()
{
    QFETCH(QString, windowsFamily);
    const QStringList substitutes = platform::fontSubstitutes(windowsFamily);
    QVERIFY(!substitutes.isEmpty());
    QStringList installed;
    for (const QString &family : substitutes)
        if (QFontDatabase::hasFamily(family))
            installed << family;
    if (installed.isEmpty())
        QSKIP("none of the Persian fonts is installed here");
    const QFontInfo info(QFont(windowsFamily, 12));
    QCOMPARE(info.family(), installed.first());
}

void TestLook::programFolder()
{
    QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
    platform::setProgramFolder(QStringLiteral("/tmp/shipped"));
    QCOMPARE(platform::programFolder(), QStringLiteral("/tmp/shipped"));
    platform::setProgramFolder(QString());
    QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
}

// A caption with no Persian letter is laid out in its control's direction in a right-to-left
// program: in a left-to-right button as written (its "." at its end, an arrow as typed), in a
// right-to-left one as a right-to-left program lays it out (an arrow mirrored, so "|<" at a
// row's right end points there). A Persian caption is drawn as before.
void TestLook::captionsInTheirControlsDirection_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("latin");
    QTest::newRow("trailing full stop") << QStringLiteral("Other inf.") << true;
    QTest::newRow("arrow >") << QStringLiteral(">") << true;
    QTest::newRow("arrow <") << QStringLiteral("<") << true;
    QTest::newRow("first record") << QStringLiteral("|<") << true;
    QTest::newRow("leading sign") << QStringLiteral("= K1") << true;
    QTest::newRow("Persian") << QString::fromUtf8("پرونده بيمار") << false;
    QTest::newRow("Persian with a Latin key") << QString::fromUtf8("(F2) ذخيره") << false;
}

void TestLook::captionsInTheirControlsDirection()
{
    QFETCH(QString, caption);
    QFETCH(bool, latin);
    auto *look = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(look);
    // The style the look wraps, on its own (the wrapped one draws through the look).
    const std::unique_ptr<QStyle> plainStyle(QStyleFactory::create(look->baseStyle()->name()));
    QVERIFY(plainStyle);
    // A button of either direction as this program paints it, or with the plain style.
    auto shot = [&](Qt::LayoutDirection direction, QStyle *style) {
        QPushButton b(caption);
        b.setLayoutDirection(direction);
        if (style)
            b.setStyle(style);
        b.resize(160, 30);
        return b.grab().toImage();
    };
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        const QImage drawn = shot(direction, nullptr);
        const QImage plain = shot(direction, plainStyle.get());
        // As a left-to-right program draws it: as written.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        const QImage written = shot(direction, plainStyle.get());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        if (latin) {
            QVERIFY2(drawn == (direction == Qt::LeftToRight ? written : plain), qPrintable(caption));
            QVERIFY2(plain != written, "the two directions lay it out alike: the row proves nothing");
        } else {
            QVERIFY2(drawn == plain, qPrintable(caption));
        }
    }
}

// With Qt's Persian translation the words Qt itself writes are Persian: a text box's context
// menu and the print dialog.
void TestLook::qtWordsInPersian()
{
    QTranslator *persian = platform::installQtTranslations(*qApp);
    QVERIFY2(persian, "Qt's Persian translation is missing: the set-up installs qt6-translations-l10n");
    const auto removed = qScopeGuard([persian] {
        QCoreApplication::removeTranslator(persian);
        delete persian;
    });
    QLineEdit box;
    box.setText(QStringLiteral("x"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList menu = contextMenuTexts(box);
    QCOMPARE(menu.size(), 7);  // undo, redo, cut, copy, paste, delete, select all
    for (const QString &t : menu)
        QVERIFY2(holdsPersianLetter(t), qPrintable(t));
    const QStringList dialog = printDialogTexts();
    QVERIFY(!dialog.isEmpty());
    int inPersian = 0;
    for (const QString &t : dialog)
        inPersian += holdsPersianLetter(t) ? 1 : 0;
    QVERIFY2(inPersian * 2 > dialog.size(), qPrintable(dialog.join(QLatin1Char('|'))));
}

// A folder without the translation: nothing is installed and Qt's English stays.
void TestLook::qtWordsEnglishWithoutTheTranslation()
{
    QTemporaryDir empty;
    QVERIFY(!platform::installQtTranslations(*qApp, empty.path()));
    QLineEdit box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList menu = contextMenuTexts(box);
    QCOMPARE(menu.size(), 7);
    QVERIFY2(menu.first().startsWith(QStringLiteral("&Undo")), qPrintable(menu.join(QLatin1Char('|'))));
}

// The text a message or label is given, with each path it shows held left to right: in a
// left-to-right embedding, a left-to-right mark after each separator. `expected` writes the
// embedding as "<" and ">" and each mark as "|"; the words around a path stay as they were.
void TestLook::pathsHeldAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString lre(QChar(0x202A)), pdf(QChar(0x202C));
    QTest::newRow("a backup copy in a Persian folder, alone")
        << QString::fromUtf8("/home/clinic/پشتيبان/050925/kavosin.db")
        << QString::fromUtf8("</|home/|clinic/|پشتيبان/|050925/|kavosin.db>");
    QTest::newRow("a line of a several-line message")
        << QString::fromUtf8("فايل PDF نوشته نشد:\n/tmp/گزارشها/ناموجود/x.pdf\nپوشه فايل وجود ندارد.")
        << QString::fromUtf8("فايل PDF نوشته نشد:\n</|tmp/|گزارشها/|ناموجود/|x.pdf>\nپوشه فايل وجود ندارد.");
    QTest::newRow("a line that is a path, a blank in its file's name")
        << QString::fromUtf8("  /tmp/reports/ماه مهر.pdf ") << QString::fromUtf8("  </|tmp/|reports/|ماه مهر.pdf> ");
    QTest::newRow("a path the sentence holds between marks")
        << QString::fromUtf8("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") + lre +
               QString::fromUtf8("/media/USB DISK/ارسال/مهر") + pdf
        << QString::fromUtf8("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: </|media/|USB DISK/|ارسال/|مهر>");
    QTest::newRow("the claim export's closing sentence, a Persian folder of two words held as a value")
        << QString::fromUtf8("  کپي شده است.    ") + lre + QString::fromUtf8("/media/فلش/ارسال بیمه") + pdf +
               QString::fromUtf8("  فايل مربوطه توليد و در مسير    ")
        << QString::fromUtf8("  کپي شده است.    </|media/|فلش/|ارسال بیمه>  فايل مربوطه توليد و در مسير    ");
    // Unheld, a path after words ends at the blank after its last separator's name: a folder
    // named in a sentence is held as a value for that reason.
    QTest::newRow("the same sentence, the folder not held")
        << QString::fromUtf8("  کپي شده است.    /media/فلش/ارسال بیمه  فايل مربوطه توليد و در مسير    ")
        << QString::fromUtf8("  کپي شده است.    </|media/|فلش/|ارسال> بیمه  فايل مربوطه توليد و در مسير    ");
    QTest::newRow("a path inside a sentence, Persian words after it")
        << QString::fromUtf8("فايل اطلاعات /data/کلينيک/kavosin.db کامل نيست.")
        << QString::fromUtf8("فايل اطلاعات </|data/|کلينيک/|kavosin.db> کامل نيست.");
    QTest::newRow("a drive's path at a line's end")
        << QString::fromUtf8("مسير: c:\\claims\\ارسال") << QString::fromUtf8("مسير: <c:\\|claims\\|ارسال>");
    QTest::newRow("a network path") << QString::fromUtf8("\\\\server\\گزارشها")
                                    << QString::fromUtf8("<\\|\\|server\\|گزارشها>");
    QTest::newRow("a path marked by name, not held")
        << QStringLiteral("مسير: /\u200Etmp/\u200Eپشتيبان/\u200E050925") << QString::fromUtf8("مسير: </|tmp/|پشتيبان/|050925>");
    QTest::newRow("a marked prefix, not a path")
        << QString::fromUtf8("فايلهايي که نامشان با ") + lre + QStringLiteral("~claim-") + pdf +
               QString::fromUtf8(" آغاز مي شود")
        << QString::fromUtf8("فايلهايي که نامشان با ") + lre + QStringLiteral("~claim-") + pdf +
               QString::fromUtf8(" آغاز مي شود");
    QTest::newRow("a page count") << QString::fromUtf8("صفحه 1/2") << QString::fromUtf8("صفحه 1/2");
    QTest::newRow("two words joined by a slash") << QString::fromUtf8("بيمار/همراه") << QString::fromUtf8("بيمار/همراه");
    QTest::newRow("a lone slash") << QString::fromUtf8("تاريخ / شماره") << QString::fromUtf8("تاريخ / شماره");
    QTest::newRow("a date") << QString::fromUtf8("تاريخ 1403/07/01") << QString::fromUtf8("تاريخ 1403/07/01");
}

void TestLook::pathsHeldAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    expected.replace(QLatin1Char('<'), QChar(0x202A)).replace(QLatin1Char('>'), QChar(0x202C));
    expected.replace(QLatin1Char('|'), QChar(0x200E));
    const QString held = platform::pathsAsWritten(text);
    QCOMPARE(held, expected);
    // Held twice, the same: a text the program held already is given to the boxes again.
    QCOMPARE(platform::pathsAsWritten(held), held);
    // What the user reads is the text as written.
    QString read = held;
    read.remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E)).remove(QChar(0x202A)).remove(QChar(0x202C));
    QString bare = text;
    bare.remove(QChar(0x202A)).remove(QChar(0x202C)).remove(QChar(0x200E));
    QCOMPARE(read, bare);
}

QTEST_MAIN(TestLook)
#include "test_look.moc"
