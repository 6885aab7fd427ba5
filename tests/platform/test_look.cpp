#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include "platform/look.h"

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::applyPersianLook(*qApp); }

    void rightToLeft();
    void windowsFontsDrawnWithPersianFonts_data();
    void windowsFontsDrawnWithPersianFonts();
    void programFolder();
};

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

QTEST_MAIN(TestLook)
#include "test_look.moc"
