// The claim export window: its state after loading, month to period, the folder picker, the
// merge choice, a transfer through the window, and the menu entry that opens it.

#include <QtTest>

#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>

#include "claim_fixture.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "export/claim_folder.h"
#include "export/sendingall.h"
#include "layout_check.h"
#include "month_typing.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;

namespace {

// Picks item `index` of a combo box as the user does.
void pick(platform::XPCombo* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

int monthIndex(const QString& name) { return PersianMonthNumber(name) - 1; }

QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(QDir(folder).filePath(n));
        out[n] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return out;
}

// Whether `path`, at `from` in `text`, is laid out left to right on one line of a message
// box's label of a right-to-left notice, as the label lays its text out.
bool pathReadsLeftToRight(const QString& text, qsizetype from, const QString& path)
{
    QMessageBox box;
    Messages::layOutNotice(box, text, Qt::RightToLeft);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return false;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // The box holds the text's paths as written; the layout below is of the text as given.
    if (!label || label->text() != platform::pathsAsWritten(text))
        return false;
    // Qt lays a plain label's paragraph out by its text's first strong letter: right to left
    // here, as the layout below.
    if (!label->text().isRightToLeft())
        return false;
    QTextLayout layout(text, label->font());
    QTextOption option(QStyle::visualAlignment(Qt::RightToLeft, label->alignment()));
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(label->contentsRect().width());
    layout.endLayout();
    const QTextLine line = layout.lineForTextPosition(int(from));
    if (!line.isValid() || line.textStart() + line.textLength() < from + path.size())
        return false;
    // The caret places between two of the path's characters, each to the right of the one
    // before (a leading slash laid out right to left would stand at the path's right end).
    for (qsizetype i = from + 1; i + 1 < from + path.size(); ++i)
        if (!(line.cursorToX(int(i)) < line.cursorToX(int(i + 1))))
            return false;
    return true;
}

// A Medical Services patient of fund 1 with one prescription ending in each of Tir, Mehr and
// Azar 1403, each of its own service.
void threeMonths(clinic::Connection& c)
{
    fixture::profile(c);
    fixture::physicians(c);
    fixture::insurerCodes(c);
    const qint64 patient = fixture::patient(c, QStringLiteral("مريم"), QStringLiteral("کاظمي"), 105, 1, 0,
                                            QStringLiteral("N-1"));
    for (const auto& [month, service] : {std::pair{4, "901"}, std::pair{7, "903"}, std::pair{9, "905"}}) {
        fixture::Prescription p;
        p.patient = patient;
        p.visit = QStringLiteral("03/%1/01").arg(month, 2, 10, QLatin1Char('0'));
        p.first = QStringLiteral("03/%1/02").arg(month, 2, 10, QLatin1Char('0'));
        p.last = QStringLiteral("03/%1/10").arg(month, 2, 10, QLatin1Char('0'));
        p.bim = month * 1000;
        fixture::service(c, fixture::prescription(c, p), 1, QString::fromLatin1(service), 1);
    }
}

// «انتقال» into a new folder under `root`; the files it wrote.
QMap<QString, QByteArray> transferInto(sendingall* w, const QString& root, const QString& name)
{
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    w->Text3->setText(folder);
    Messages::reset();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    return filesOf(folder);
}

}  // namespace

class TestSendingall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); platform::Pickers::reset(); }
    void cleanup() { Forms::unloadAll(); Forms::destroyPending(); }

    void stateAfterLoading();
    void monthToPeriod_data();
    void monthToPeriod();
    void pickingAgainOverwritesTypedDates();
    void yearInPersianDigits();
    void typedEsfandThirtiethOfACommonYear_data();
    void typedEsfandThirtiethOfACommonYear();
    void folderPicker();
    void optionCaptionsPickTheOption();
    void transfer();
    void claimFolderReadsAsWritten_data();
    void claimFolderReadsAsWritten();
    void transferSameRegion();
    void failedRenameIsReported();
    void editedAfterAStopThenSetAside();
    void unreadableRecordSetAside_data();
    void unreadableRecordSetAside();
    void recordOfAFolderGone();
    void reopenRestoresInitialValues();
    void lookOfTheWindow();
    void typedMonthIsTheMonth_data();
    void typedMonthIsTheMonth();
};

void TestSendingall::stateAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::get<sendingall>();
    QCOMPARE(w->windowTitle(), QStringLiteral("تهيه فايلهاي قابل ارسال به بيمه"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("خدمات درماني"));
    QStringList insurers;
    for (int i = 0; i < w->XPCombo1->count(); ++i)
        insurers << w->XPCombo1->itemText(i);
    QCOMPARE(insurers, (QStringList{"آزاد", "تامين اجتماعي", "نيروهاي مسلح", "خدمات درماني"}));
    QVERIFY(w->Check1->isChecked());
    QCOMPARE(w->XPCombo2->Text(), QString());
    QVERIFY(!w->XPCombo2->isEnabled());
    QCOMPARE(w->XPCombo2->count(), 7);
    QCOMPARE(w->XPCombo2->itemText(6), QStringLiteral("ايرانيان"));
    QCOMPARE(w->XPCombo3->Text(), QString());
    QCOMPARE(w->XPCombo3->count(), 12);
    QCOMPARE(w->XPCombo3->itemText(11), QStringLiteral("اسفند"));
    QCOMPARE(w->Text4->text(), TodayPersianDate().left(2));
    QCOMPARE(w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text2->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->ProgBarXP1->value(), 0);
    QVERIFY(w->Option2->isChecked());
    QVERIFY(!w->Option1->isChecked());
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(QDir::homePath()));
}

void TestSendingall::monthToPeriod_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("mehr") << "03" << "مهر" << "03/07/01" << "03/07/30";
    QTest::newRow("shahrivar") << "03" << "شهريور" << "03/06/01" << "03/06/31";
    QTest::newRow("esfand") << "03" << "اسفند" << "03/12/01" << "03/12/30";
    QTest::newRow("farvardin of 02") << "02" << "فروردين" << "02/01/01" << "02/01/31";
}

void TestSendingall::monthToPeriod()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TestDatabase db;
    auto* w = Forms::get<sendingall>();
    w->Text4->setText(year);
    pick(w->XPCombo3, monthIndex(month));
    QCOMPARE(w->Text1->Text(), first);
    QCOMPARE(w->Text2->Text(), last);
}

void TestSendingall::pickingAgainOverwritesTypedDates()
{
    TestDatabase db;
    auto* w = Forms::get<sendingall>();
    w->Text4->setText(QStringLiteral("03"));
    w->Text1->setText(QStringLiteral("03/07/05"));
    w->Text2->setText(QStringLiteral("03/07/09"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/07/01"));
    QCOMPARE(w->Text2->Text(), QStringLiteral("03/07/30"));
}

void TestSendingall::yearInPersianDigits()
{
    TestDatabase db;
    auto* w = Forms::get<sendingall>();
    w->Text4->setText(QStringLiteral("۰۳"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("دي")));
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/10/01"));
    QCOMPARE(w->Text2->Text(), QStringLiteral("03/10/30"));
}

void TestSendingall::typedEsfandThirtiethOfACommonYear_data()
{
    QTest::addColumn<QString>("year");   // picked with Esfand first, when not empty
    QTest::addColumn<QString>("first");  // typed
    QTest::addColumn<QString>("last");   // typed
    QTest::addColumn<QString>("shown");
    const QString refused = QStringLiteral("تاريخ شروع و پايان دوره بايد کامل وارد شود");
    const QString none = QStringLiteral("هيچ موردي پيدا نشد");
    QTest::newRow("typed 04/12/30, a common year") << QString() << "041201" << "041230" << refused;
    QTest::newRow("typed 04/12/29") << QString() << "041201" << "041229" << none;
    QTest::newRow("typed 03/12/30, a leap year") << QString() << "031201" << "031230" << none;
    QTest::newRow("typed 04/12/30 as the first day") << QString() << "041230" << "041230" << refused;
    QTest::newRow("Esfand picked in a common year") << "04" << QString() << QString() << none;
}

// The period boxes go by the program's one calendar: the 30th of Esfand of a common year names no
// day and is refused as typed; the month box's Esfand ends on its 30th in every year.
void TestSendingall::typedEsfandThirtiethOfACommonYear()
{
    QFETCH(QString, year);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, shown);
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::show<sendingall>();
    QTemporaryDir out;
    w->Text3->setText(out.path());
    if (!year.isEmpty()) {
        w->Text4->setText(year);
        pick(w->XPCombo3, monthIndex(QStringLiteral("اسفند")));
        QCOMPARE(w->Text2->Text(), year + QStringLiteral("/12/30"));
    } else {
        w->Text1->setFocus();
        QTest::keyClicks(w->Text1, first);
        QTest::keyClick(w->Text1, Qt::Key_Tab);
        QTest::keyClicks(w->Text2, last);
        QCOMPARE(w->Text2->Text(), last.left(2) + '/' + last.mid(2, 2) + '/' + last.mid(4));
    }
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{shown});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void TestSendingall::folderPicker()
{
    TestDatabase db;
    auto* w = Forms::get<sendingall>();
    QTemporaryDir dir;
    platform::Pickers::queue(dir.path());
    QTest::mouseClick(w->Dir1, Qt::LeftButton);
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(dir.path()));
    platform::Pickers::queue(QString());  // cancelled: the box keeps its folder
    QTest::mouseClick(w->Dir1, Qt::LeftButton);
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(dir.path()));
}

void TestSendingall::optionCaptionsPickTheOption()
{
    TestDatabase db;
    auto* w = Forms::show<sendingall>();
    QTest::mouseClick(w->Label8, Qt::LeftButton);
    QVERIFY(w->Option1->isChecked());
    QVERIFY(!w->Option2->isChecked());
    QTest::mouseClick(w->Label9, Qt::LeftButton);
    QVERIFY(w->Option2->isChecked());
}

void TestSendingall::transfer()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir out;
    w->Text3->setText(out.path());
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + out.path() + QChar(0x202C) +
                                            QStringLiteral("  فايل مربوطه توليد و در مسير    ")});
    QCOMPARE(w->ProgBarXP1->value(), 100);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));

    // Another insurer typed into the box, all funds cleared: one file under its name.
    Messages::reset();
    w->XPCombo1->setText(fixture::kTamin);
    w->Check1->setChecked(false);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY(QFile::exists(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT"))));

    // Medical Services with all funds cleared writes nothing and says so.
    Messages::reset();
    QVERIFY(QFile::remove(QDir(out.path()).filePath(QStringLiteral("NOS1.TXT"))));
    w->XPCombo1->setText(fixture::kMedical);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(!Messages::shown().first().contains(QStringLiteral("کپي شده است")));
    QVERIFY(!QFile::exists(QDir(out.path()).filePath(QStringLiteral("NOS1.TXT"))));
}

void TestSendingall::claimFolderReadsAsWritten_data()
{
    QTest::addColumn<QString>("made");    // the folders that stand, under a temporary one
    QTest::addColumn<QString>("folder");  // the folder typed, under the same
    QTest::newRow("the month written into two Persian folders") << "ارسال/مهر" << "ارسال/مهر";
    QTest::newRow("two Persian folders, the last not there") << "ارسال" << "ارسال/مهر";
    QTest::newRow("Latin folders, the last not there") << "claims" << "claims/mehr";
    QTest::newRow("a Persian folder of two words in a Persian folder") << "فلش/ارسال بیمه" << "فلش/ارسال بیمه";
    QTest::newRow("a Persian folder of two words, not there") << "فلش" << "فلش/ارسال بیمه";
}

// The message naming the claim folder, in the box as the clerk sees it, shows the folder as
// written: its Persian names in order, a blank in the last one too, whatever the sentence around
// it. CLINIC_KEEP_SHOTS=folder keeps a picture of each box.
void TestSendingall::claimFolderReadsAsWritten()
{
    QFETCH(QString, made);
    QFETCH(QString, folder);
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(made));
    const QString path = QDir::toNativeSeparators(out.filePath(folder));
    QStringList faults;
    QStringList read;
    int boxes = 0;
    Messages::watchBoxes([&](QMessageBox& box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        faults << layout::faults(&box);
        read << layout::pathsRead(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text());
        ++boxes;
        const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
        if (!keep.isEmpty()) {
            QString name = QString::fromUtf8(QTest::currentDataTag());
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            box.grab().save(QDir(keep).filePath(QStringLiteral("claim-folder-%1.png").arg(name)));
        }
    });
    auto* w = Forms::get<sendingall>();
    w->Text3->setText(path);
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    QCOMPARE(Messages::shown().size(), 1);
    if (made == folder)
        QCOMPARE(Messages::shown().first(), QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + path + QChar(0x202C) +
                                                QStringLiteral("  فايل مربوطه توليد و در مسير    "));
    else
        QVERIFY2(Messages::shown().first().startsWith(QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") +
                                                      clinic::leftToRightValue(path)),
                 qPrintable(Messages::shown().first()));
    QCOMPARE(boxes, 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The box names the folder typed, the whole of it.
    QCOMPARE(read, QStringList{path});
}

// A rename that fails half way through the four files: the window says which file, and the
// folder holds the earlier month only.
void TestSendingall::failedRenameIsReported()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir out;
    {
        QFile f(QDir(out.path()).filePath(QStringLiteral("NOS1.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier NOS1\r\n");
    }
    w->Text3->setText(out.path());
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    claims::setFileStepHook([](claims::FileStep s, const QString& name) {
        return !(s == claims::FileStep::Rename && name == QLatin1String("NOS3.TXT"));
    });
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    claims::setFileStepHook({});
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("فايل بيمه NOS3.TXT نوشته نشد؛ فايلهاي پيشين پوشه همان گونه که بودند مانده اند.")});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"NOS1.TXT"});
    QFile f(QDir(out.path()).filePath(QStringLiteral("NOS1.TXT")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier NOS1\r\n"));
}

// A run stopped halfway through its renames (the folder taken away at the rename of NOS3 and
// put back), then NOS1.TXT edited by hand: the transfer says which claim files are of which run
// and that they are not to be sent, its path read left to right, and asks; with Yes the run's
// own temporary files go, the edited file is replaced with the rest, and the folder holds the
// month byte for byte as a clean transfer writes it.
void TestSendingall::editedAfterAStopThenSetAside()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir parent;
    const QString clean = parent.filePath(QStringLiteral("clean"));
    const QString folder = parent.filePath(QStringLiteral("claims"));
    const QString away = parent.filePath(QStringLiteral("away"));
    QVERIFY(QDir().mkpath(clean));
    QVERIFY(QDir().mkpath(folder));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QDir(folder).filePath(QStringLiteral("NOS3.TXT")), "earlier NOS3\r\n");
    write(QDir(folder).filePath(QStringLiteral("notes.txt")), "the user's notes\r\n");
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));

    // The month as a clean transfer writes it.
    w->Text3->setText(clean);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    const QMap<QString, QByteArray> month = filesOf(clean);
    QCOMPARE(month.keys(), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));

    claims::setFileStepHook([&](claims::FileStep s, const QString& name) {
        if (s == claims::FileStep::Rename && name == QLatin1String("NOS3.TXT"))
            QDir().rename(folder, away);
        return true;
    });
    w->Text3->setText(folder);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    claims::setFileStepHook({});
    QVERIFY(QDir().rename(away, folder));
    write(QDir(folder).filePath(QStringLiteral("NOS1.TXT")), "edited by hand\r\n");
    const QMap<QString, QByteArray> halfway = filesOf(folder);
    QCOMPARE(halfway.size(), 7);  // NOS1, NOS2, notes, the mark, NOS3 set aside, NOS3 and NOS4 new

    const QString ltrFolder = QChar(0x202A) + QDir::toNativeSeparators(folder) + QChar(0x202C);
    const QString told =
        QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند و فايلهاي پوشه از آن پس تغيير کرده اند؛ برنامه "
                       "به هيچ فايلي از پوشه دست نزد.\nفايلهاي انتقال نيمه کاره: NOS2.TXT\nفايلهايي که پس از آن عوض "
                       "شده اند: NOS1.TXT\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند "
                       "براي بيمه نفرستيد.\nبراي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه "
                       "انتقال نيمه کاره را بپذيريد؛ برنامه فايلهاي موقتي را که خود در اين پوشه ساخته است بر مي دارد "
                       "و همه فايلهاي بيمه را از نو مي نويسد.\n\nسابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي "
                       "بيمه از نو نوشته شوند؟")
            .arg(ltrFolder);

    // Not now: nothing changes.
    Messages::reset();
    Messages::queue(Messages::No);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{told});
    QCOMPARE(filesOf(folder), halfway);

    // The folder's path reads left to right inside the sentence, as laid out in the box; the
    // same sentence without the marks would not.
    const qsizetype at = told.indexOf(QDir::toNativeSeparators(folder));
    QVERIFY(pathReadsLeftToRight(told, at, QDir::toNativeSeparators(folder)));
    QString bare = told;
    bare.remove(QChar(0x202A)).remove(QChar(0x202C));
    QVERIFY(!pathReadsLeftToRight(bare, at - 1, QDir::toNativeSeparators(folder)));

    // Set aside, and the month written whole.
    Messages::reset();
    Messages::queue(Messages::Yes);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), (QStringList{told, QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) +
                                                       QStringLiteral("  فايل مربوطه توليد و در مسير    ")}));
    QMap<QString, QByteArray> expected = month;
    expected["notes.txt"] = "the user's notes\r\n";
    QCOMPARE(filesOf(folder), expected);
    QCOMPARE(QDir(claims::claimRunRecordsFolder()).entryList(QDir::Files), QStringList{});
}

void TestSendingall::unreadableRecordSetAside_data()
{
    QTest::addColumn<bool>("earlierBuild");  // a record of an earlier build, else a damaged one
    QTest::newRow("a record of an earlier build") << true;
    QTest::newRow("a damaged record") << false;
}

// A record the program cannot follow: an earlier build's (format 2, its folder readable) or a
// damaged one (its folder unknown). The start tells it, with its folder or saying that its
// folder is not known; the export window offers to set it aside, and once the month stands in
// the folder the record goes to "set-aside". Nothing of the folder but the month's files changes.
void TestSendingall::unreadableRecordSetAside()
{
    QFETCH(bool, earlierBuild);
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir parent;
    const QString clean = parent.filePath(QStringLiteral("clean"));
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(clean));
    QVERIFY(QDir().mkpath(folder));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    write(QDir(folder).filePath(QStringLiteral("NOS3.TXT")), "earlier NOS3\r\n");
    write(QDir(folder).filePath(QStringLiteral("~claim-%1-old-NOS1.TXT").arg(token)), "earlier NOS1\r\n");
    QVERIFY(QDir().mkpath(claims::claimRunRecordsFolder()));
    const QByteArray record =
        earlierBuild ? "claim-run 2\nfolder\t" + folder.toUtf8() + "\ntoken\t" + token.toLatin1() +
                           "\nstate\treplacing\nfile\tNOS1.TXT\t5\t" + QByteArray(64, 'a') + "\t14\t" +
                           QByteArray(64, 'b') + "\nend\n"
                     : QByteArray("claim-run 4\nfol\x01\x02 cut");
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    w->Text3->setText(clean);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    const QMap<QString, QByteArray> month = filesOf(clean);
    QCOMPARE(month.size(), 4);
    Messages::reset();
    // The record, as an earlier build or a damaged disk left it.
    write(QDir(claims::claimRunRecordsFolder()).filePath(token + ".run"), record);

    const QString ltrFolder = QChar(0x202A) + QDir::toNativeSeparators(folder) + QChar(0x202C);
    const QString told =
        earlierBuild
            ? QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود؛ برنامه به هيچ فايلي از پوشه "
                             "دست نزد. فايلهاي بيمه اين پوشه ممکن است از دو انتقال باشند؛ آنها را همين گونه که هستند براي "
                             "بيمه نفرستيد.\nبراي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه "
                             "انتقال نيمه کاره را بپذيريد؛ برنامه فايلهاي بيمه را از نو مي نويسد و به فايلهايي که نامشان "
                             "با \u202A~claim-\u202C آغاز مي شود دست نمي زند: فايلهاي پيشين پوشه ممکن است در ميان آنها "
                             "باشند.")
                  .arg(ltrFolder)
            : QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه خوانده نمي شود و پوشه آن معلوم نيست؛ برنامه به هيچ "
                             "فايلي دست نزد.\nبراي کنار گذاشتن آن، انتقال بعدي را انجام دهيد و کنار گذاشتن سابقه انتقال "
                             "نيمه کاره را بپذيريد.");
    const QList<claims::RecoveryProblem> atStart = claims::recoverNotedFolders();
    QCOMPARE(atStart.size(), 1);
    QCOMPARE(claims::recoveryText(atStart.first()), told);
    const QMap<QString, QByteArray> before = filesOf(folder);

    // Not now: nothing changes.
    Messages::queue(Messages::No);
    w->Text3->setText(folder);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    const QString question = told + QStringLiteral("\n\nسابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي بيمه از نو نوشته شوند؟");
    QCOMPARE(Messages::shown(), QStringList{question});
    QCOMPARE(filesOf(folder), before);

    Messages::reset();
    Messages::queue(Messages::Yes);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), (QStringList{question, QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) +
                                                          QStringLiteral("  فايل مربوطه توليد و در مسير    ")}));
    QMap<QString, QByteArray> expected = month;
    expected[QStringLiteral("~claim-%1-old-NOS1.TXT").arg(token)] = "earlier NOS1\r\n";
    QCOMPARE(filesOf(folder), expected);
    QCOMPARE(QDir(claims::claimRunRecordsFolder()).entryList(QDir::Files), QStringList{});
    QFile aside(QDir(claims::claimRunRecordsFolder()).filePath(QStringLiteral("set-aside/") + token + ".run"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), record);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
}

// A record of an earlier build whose folder is gone (a stick reformatted, a mount point taken
// away): the start tells it with its folder and says which export clears it; that export, into
// any folder, offers to set it aside; once set aside with the month standing, it is told no more.
void TestSendingall::recordOfAFolderGone()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir parent;
    const QString gone = parent.filePath(QStringLiteral("stick/claims"));
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    QVERIFY(QDir().mkpath(claims::claimRunRecordsFolder()));
    const QByteArray record = "claim-run 2\nfolder\t" + gone.toUtf8() + "\ntoken\t" + token.toLatin1() +
                              "\nstate\treplacing\nfile\tNOS1.TXT\t5\t" + QByteArray(64, 'a') + "\t14\t" +
                              QByteArray(64, 'b') + "\nend\n";
    {
        QFile f(QDir(claims::claimRunRecordsFolder()).filePath(token + ".run"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record);
    }
    const QString told =
        QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود و اين پوشه اکنون در دسترس "
                       "نيست؛ برنامه به هيچ فايلي دست نزد.\nاگر اين پوشه بر روي حافظه اي است که جدا شده، آن را دوباره "
                       "وصل کنيد. براي کنار گذاشتن سابقه، انتقال بعدي فايلهاي NOS1.TXT را انجام دهيد و کنار گذاشتن "
                       "سابقه انتقال نيمه کاره را بپذيريد.")
            .arg(QChar(0x202A) + QDir::toNativeSeparators(gone) + QChar(0x202C));
    const QList<claims::RecoveryProblem> atStart = claims::recoverNotedFolders();
    QCOMPARE(atStart.size(), 1);
    QCOMPARE(claims::recoveryText(atStart.first()), told);

    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    w->Text3->setText(folder);
    const QString question = told + QStringLiteral("\n\nسابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي بيمه از نو نوشته شوند؟");
    Messages::queue(Messages::No);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{question});
    QCOMPARE(filesOf(folder), (QMap<QString, QByteArray>{}));

    Messages::reset();
    Messages::queue(Messages::Yes);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), (QStringList{question, QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) +
                                                          QStringLiteral("  فايل مربوطه توليد و در مسير    ")}));
    QCOMPARE(filesOf(folder).keys(), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));
    QCOMPARE(QDir(claims::claimRunRecordsFolder()).entryList(QDir::Files), QStringList{});
    QFile aside(QDir(claims::claimRunRecordsFolder()).filePath(QStringLiteral("set-aside/") + token + ".run"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), record);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);

    // Told no more: the next transfer asks nothing.
    Messages::reset();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) +
                                            QStringLiteral("  فايل مربوطه توليد و در مسير    ")});
}

void TestSendingall::transferSameRegion()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    auto* w = Forms::get<sendingall>();
    QTemporaryDir out;
    w->Text3->setText(out.path());
    w->XPCombo1->setText(fixture::kTamin);
    w->Text1->setText(QStringLiteral("03/07/01"));
    w->Text2->setText(QStringLiteral("03/07/30"));
    w->Option1->setChecked(true);
    w->Command1_Click();
    QFile f(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().count("<MH>"), 3);  // nothing merged across the two regions
}

void TestSendingall::reopenRestoresInitialValues()
{
    TestDatabase db;
    auto* w = Forms::show<sendingall>();
    w->Check1->setChecked(false);
    w->Option1->setChecked(true);
    w->Text3->setText(QStringLiteral("/tmp"));
    w->ProgBarXP1->setValue(100);
    w->Text1->setText(QStringLiteral("03/07/01"));
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO bime (bim_code, bim_name, filname) VALUES (200, 'بيمه تازه', 'NEW')"));
    }
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<sendingall>());
    w = Forms::show<sendingall>();
    QVERIFY(w->Check1->isChecked());
    QVERIFY(w->Option2->isChecked());
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(QDir::homePath()));
    QCOMPARE(w->ProgBarXP1->value(), 0);
    QCOMPARE(w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->XPCombo1->count(), 5);
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("خدمات درماني"));
}

void TestSendingall::lookOfTheWindow()
{
    TestDatabase db;
    auto* w = Forms::show<sendingall>();
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, monthIndex(QStringLiteral("مهر")));
    w->ProgBarXP1->setValue(48);
    const QString png = qEnvironmentVariable("CLAIMS_SHOT");
    if (!png.isEmpty())
        w->grab().save(png);
    // Every control lies inside the window and has room for its text.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->objectName().isEmpty())
            continue;
        const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
        QVERIFY2(w->rect().contains(r), qPrintable(child->objectName()));
        if (auto* label = qobject_cast<QLabel*>(child))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    }
}

// A month typed or pasted into the month box after Mehr was picked: the period and the files
// «انتقال» writes are the typed month's (the same bytes as when that month is picked); a text
// that is no month gives the 00 period, which writes nothing.
void TestSendingall::typedMonthIsTheMonth_data()
{
    month_typing::addColumns();
    month_typing::addRows();
}

void TestSendingall::typedMonthIsTheMonth()
{
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, month);
    QFETCH(QString, settle);
    TestDatabase db;
    {
        clinic::Connection c;
        threeMonths(c);
    }
    QTemporaryDir out;
    auto* w = Forms::show<sendingall>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text4->setText(QStringLiteral("03"));
    QMap<QString, QByteArray> picked;
    if (month != 0) {
        month_typing::pick(w->XPCombo3, PersianMonthName(month));
        picked = transferInto(w, out.path(), QStringLiteral("picked"));
        QVERIFY(!picked.isEmpty());
    }
    month_typing::pick(w->XPCombo3, month_typing::pickedFirst());
    const QMap<QString, QByteArray> mehr = transferInto(w, out.path(), QStringLiteral("mehr"));
    QVERIFY(!mehr.isEmpty());

    month_typing::enter(w->XPCombo3, way, text, settle);
    QCOMPARE((QStringList{w->Text1->Text(), w->Text2->Text()}), month_typing::period(month));
    const QMap<QString, QByteArray> typed = transferInto(w, out.path(), QStringLiteral("typed"));
    if (month == 0) {
        // 03/00/01 names no day: the run asks for the period, and writes nothing.
        QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ شروع و پايان دوره بايد کامل وارد شود")});
        QCOMPARE(typed, (QMap<QString, QByteArray>{}));
        return;
    }
    QCOMPARE(typed, picked);
    QVERIFY(typed != mehr);
}

QTEST_MAIN(TestSendingall)
#include "test_sendingall.moc"
