// Stored values longer than their boxes are shown whole and saved back unchanged; Persian
// digits typed into number boxes count as digits; finds and the search dialogs treat the yeh
// and kaf forms as one letter. Each window on a temporary database, through its controls.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/bimeha.h"
#include "refdata/codes.h"
#include "refdata/pezeshk.h"
#include "refdata/srchfnm.h"
#include "refdata/srchfnsikm.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using platform::Forms;
using platform::Messages;

namespace {

// It is two characters longer than the given-name box, so any trimming on load or save shows up as
// a mismatch.
const QString kGiven17 = QStringLiteral("عبدالحسينعلي رضا");  // 17 characters, the box takes 15
// The long-address test asserts that this is longer than 85 characters. Commas and Persian digits
// sit inside it.
const QString kAddress = QStringLiteral("تهران، خيابان انقلاب، کوچه شهيد محمدعلي کريمي، پلاک ۱۲، "
                                        "طبقه سوم، واحد ۷، زنگ دوم از سمت راست، کد پستي ۱۲۳۴۵");
// The insurer test asserts that this is longer than 35 characters.
const QString kTitle = QStringLiteral("بيمه خدمات درماني نيروهاي مسلح جمهوري اسلامي ايران");

// Adds a doctor in group 1 and returns the key from insert, which the tests compare with the key
// the window shows.
qint64 addDoctor(clinic::Connection& c, const QString& nezam, const QString& family, const QString& name)
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), nezam}, {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), name}, {QStringLiteral("d_group"), 1}});
}

qint64 addPatient(clinic::Connection& c, const QString& file, const QString& family, const QString& name,
                  const QString& address = QString())
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_file"), file}, {QStringLiteral("s_family"), family},
                   {QStringLiteral("s_name"), name}, {QStringLiteral("s_address"), address}});
}

// The table, key column and field name are spliced into the SQL text and only the id is bound, so
// all three must be fixed names written in the test.
QVariant field(const QString& table, const QString& key, qint64 id, const QString& name)
{
    return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(name, table, key), {id});
}

}  // namespace

class StoredValuesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    // Each test ends with every window it may have opened unloaded and the message record reset,
    // so the next test starts with fresh forms.
    void cleanup()
    {
        unloadAll<srchfnm, srchfnsikm, pezeshk, bimar, bimeha>();
        Messages::reset();
    }

    void stored17CharacterGivenNameSurvivesThePhysiciansWindow()
    {
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            key = addDoctor(c, QStringLiteral("4711"), QStringLiteral("كريمي"), kGiven17);
        }
        auto* w = Forms::get<pezeshk>();
        // Typing the council number into Text9 brings up that doctor, and all 17 characters must
        // appear in Text11.
        typeText(w->Text9, QStringLiteral("4711"));
        QCOMPARE(w->Text11->text(), kGiven17);
        // Command7 saves, and the stored name is read straight from the table afterwards.
        w->Command7->click();
        QCOMPARE(field("doctors", "d_autocode", key, "d_name").toString(), kGiven17);
        // Typing still stops at the box's length.
        w->Text11->end(false);
        typeText(w->Text11, QStringLiteral("x"));
        QCOMPARE(w->Text11->text(), kGiven17);
    }

    void searchDialogWritesTheWholeNameBack()
    {
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            // This second doctor's family does not match the search, so a list holding one entry
            // shows that the search filters.
            addDoctor(c, QStringLiteral("100"), QStringLiteral("Other"), QStringLiteral("N"));
            key = addDoctor(c, QStringLiteral("4711"), QStringLiteral("كريمي"), kGiven17);
        }
        auto* owner = Forms::get<pezeshk>();
        owner->Command8->click();
        auto* d = Forms::get<srchfnm>();
        // Typed with the Persian kaf and yeh, stored with the Arabic ones.
        typeText(d->Textbox1, QStringLiteral("کریمی"));
        QCOMPARE(texts(d->lst), QStringList{QStringLiteral("كريمي")});
        // Picking the entry writes the doctor's key into doci and the full 17-character name back
        // into the owner window.
        pick(d->lst, 0);
        QCOMPARE(owner->doci->text(), QString::number(key));
        QCOMPARE(owner->Text11->text(), kGiven17);
        owner->Command7->click();
        QCOMPARE(field("doctors", "d_autocode", key, "d_name").toString(), kGiven17);
        // The family is still stored with Arabic letters, so the search and the save leave it in
        // its stored spelling and not in the typed one.
        QCOMPARE(field("doctors", "d_autocode", key, "d_family").toString(), QStringLiteral("كريمي"));
    }

    void longAddressSurvivesThePatientsWindow()
    {
        // This guards the test itself: an address of 85 characters or fewer would no longer be
        // over-long.
        QVERIFY(kAddress.size() > 85);
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            key = addPatient(c, QStringLiteral("77"), QStringLiteral("Ahmadi"), QStringLiteral("Ali"), kAddress);
        }
        auto* w = Forms::get<bimar>();
        typeText(w->Text1, QStringLiteral("77"));
        // The file number typed into Text1 loads the patient, and bimarLabel shows that patient's
        // key.
        QCOMPARE(w->bimarLabel->text(), QString::number(key));
        QCOMPARE(w->Text10->text(), kAddress);
        w->Command7->click();
        QCOMPARE(field("sick", "s_autocode", key, "s_address").toString(), kAddress);
    }

    void persianDigitsFindTheFileNumber_data()
    {
        QTest::addColumn<QString>("typed");
        // The same number in Persian, Arabic-Indic and ASCII digits; each must find the same
        // patient.
        QTest::newRow("persian") << QStringLiteral("۱۲۳");
        QTest::newRow("arabic-indic") << QStringLiteral("١٢٣");
        QTest::newRow("ascii") << QStringLiteral("123");
    }
    void persianDigitsFindTheFileNumber()
    {
        QFETCH(QString, typed);
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            // File 12 is a prefix of 123, so the test also checks that the full number decides
            // which patient is shown.
            addPatient(c, QStringLiteral("12"), QStringLiteral("Other"), QStringLiteral("O"));
            key = addPatient(c, QStringLiteral("123"), QStringLiteral("علي"), QStringLiteral("رضا"));
        }
        auto* w = Forms::get<bimar>();
        typeText(w->Text1, typed);
        QCOMPARE(w->Text1->text(), QStringLiteral("123"));  // the box keeps ASCII digits
        QCOMPARE(w->bimarLabel->text(), QString::number(key));
        QCOMPARE(w->Text2->text(), QStringLiteral("علي"));
        // Free text keeps what was typed.
        retype(w->Text10, QStringLiteral("پلاک ۱۲"));
        QCOMPARE(w->Text10->text(), QStringLiteral("پلاک ۱۲"));
    }

    void patientSearchFindsTheOtherYeh()
    {
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            addPatient(c, QStringLiteral("5"), QStringLiteral("Bahrami"), QStringLiteral("Sara"));
            key = addPatient(c, QStringLiteral("9"), QStringLiteral("علي"), QStringLiteral("رضا"));
        }
        auto* owner = Forms::get<bimar>();
        owner->Command9->click();
        auto* d = Forms::get<srchfnsikm>();
        // The search is typed with the Persian yeh, while the stored family uses the Arabic one.
        // The list must still show the stored spelling.
        typeText(d->Textbox1, QStringLiteral("علی"));
        QCOMPARE(texts(d->lst), QStringList{QStringLiteral("علي")});
        pick(d->lst, 0);
        QCOMPARE(owner->bimarLabel->text(), QString::number(key));
        // Picking writes both the patient's key and file number back into the owner window.
        QCOMPARE(owner->Text1->text(), QStringLiteral("9"));
    }

    void physicianCouncilNumberInPersianDigits()
    {
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            key = addDoctor(c, QStringLiteral("4711"), QStringLiteral("كريمي"), QStringLiteral("N"));
        }
        auto* w = Forms::get<pezeshk>();
        typeText(w->Text9, QStringLiteral("۴۷۱۱"));
        // Persian digits typed into the council-number box turn into ASCII and find doctor 4711.
        QCOMPARE(w->Text9->text(), QStringLiteral("4711"));
        QCOMPARE(w->doci->text(), QString::number(key));
    }

    void longInsurerTitleSurvivesTheInsurersWindow()
    {
        QVERIFY(kTitle.size() > 35);
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            key = insert(c, QStringLiteral("bime"),
                         {{QStringLiteral("bim_code"), 120}, {QStringLiteral("bim_name"), kTitle},
                          {QStringLiteral("mab_dolati"), 1000}, {QStringLiteral("bim_sahm"), 50}});
        }
        auto* w = Forms::get<bimeha>();
        // An exact match on the full title shows that the list holds the title uncut, and only
        // once.
        const QList<QListWidgetItem*> found = w->List1->findItems(kTitle, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        w->List1->setCurrentItem(found.first());
        // The current item is set first and List1_Click is then called directly, loading the row
        // the way a click does.
        w->List1_Click();
        QCOMPARE(w->Textbox2->text(), kTitle);
        // The count that follows must still be 1, so the save changed the row in place instead of
        // adding a copy with the same title.
        w->Command1_Click();
        QCOMPARE(field("bime", "bimcode", key, "bim_name").toString(), kTitle);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bime WHERE bim_name = ?"), {kTitle}).toInt(), 1);
    }

    // A coded word pasted from a spreadsheet cell or a Persian document (a line end, blanks
    // around it, direction marks) is still its word; anything else keeps its default code.
    void codedWordsReadAsTitles_data()
    {
        QTest::addColumn<QString>("coding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("sex, CR LF") << "sex" << QStringLiteral("زن\r\n") << 0;
        QTest::newRow("sex, blank") << "sex" << QStringLiteral("زن ") << 0;
        QTest::newRow("sex, mark") << "sex" << QStringLiteral("زن\u200F") << 0;
        QTest::newRow("sex, no-break blank before") << "sex" << QStringLiteral("\u00A0زن") << 0;
        QTest::newRow("sex, male") << "sex" << QStringLiteral("مرد\r\n") << 1;
        // A longer word that begins with the female word is not taken as it and falls back to 1.
        // The unknown rows show the fallback codes: 7 for fund, 0 for kind and 5 for group.
        QTest::newRow("sex, other word") << "sex" << QStringLiteral("زنان") << 1;
        QTest::newRow("fund, CR LF") << "fund" << QStringLiteral("روستايي\r\n") << 4;
        QTest::newRow("fund, Persian yeh and marks") << "fund" << QStringLiteral("\u200Fروستایی\u200F") << 4;
        QTest::newRow("fund, CR LF first word") << "fund" << QStringLiteral("کارمندي\r\n") << 1;
        QTest::newRow("fund, unknown") << "fund" << QStringLiteral("روستا\r\n") << 7;
        QTest::newRow("kind, thin blanks") << "kind" << QStringLiteral("\u2009وظيفه\u202F") << 8;
        QTest::newRow("kind, unknown") << "kind" << QStringLiteral("وظ") << 0;
        QTest::newRow("group, tab") << "group" << QStringLiteral("دندانپزشک\t") << 2;
        QTest::newRow("group, unknown") << "group" << QStringLiteral("x") << 5;
    }
    void codedWordsReadAsTitles()
    {
        QFETCH(QString, coding);
        QFETCH(QString, text);
        QFETCH(int, code);
        // Any coding other than sex, fund or kind falls through to physicianGroupCode, so a
        // misspelt coding would quietly test the group function.
        const int got = coding == QLatin1String("sex")    ? codes::sexCode(text)
                        : coding == QLatin1String("fund") ? codes::fundCode(text)
                        : coding == QLatin1String("kind") ? codes::bookletKindCode(text)
                                                          : codes::physicianGroupCode(text);
        QCOMPARE(got, code);
    }

    // A family stored by an earlier build with a direction mark at each end is found by its
    // first letter in the patients window's search, listed and written back as stored.
    void familyStoredWithMarksIsFound_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("RLM at each end") << QStringLiteral("\u200Fحسین‌زاده\u200F") << QStringLiteral("ح");
        // The rows cover marks at both ends with a plain search; a search typed with a leading
        // mark and the Arabic yeh against a stored Persian yeh; and embedding marks plus a
        // trailing no-break blank.
        QTest::newRow("typed with its mark") << QStringLiteral("\u200Fحسین‌زاده\u200F") << QStringLiteral("\u200Fحسين");
        QTest::newRow("embedding and no-break blank") << QStringLiteral("\u202Bحسین‌زاده\u202C\u00A0")
                                                      << QStringLiteral("حسی");
    }
    void familyStoredWithMarksIsFound()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        TestDatabase db;
        qint64 key = 0;
        {
            clinic::Connection c;
            addPatient(c, QStringLiteral("5"), QStringLiteral("Bahrami"), QStringLiteral("Sara"));
            key = addPatient(c, QStringLiteral("9"), stored, QStringLiteral("رضا"));
        }
        auto* owner = Forms::get<bimar>();
        owner->Command9->click();
        auto* d = Forms::get<srchfnsikm>();
        typeText(d->Textbox1, typed);
        // The list shows the stored text, marks included, and not a cleaned copy.
        QCOMPARE(texts(d->lst), QStringList{stored});
        pick(d->lst, 0);
        QCOMPARE(owner->bimarLabel->text(), QString::number(key));
        QCOMPARE(owner->Text1->text(), QStringLiteral("9"));
        // Nothing rewrites the stored text.
        QCOMPARE(field("sick", "s_autocode", key, "s_family").toString(), stored);
    }
};

QTEST_MAIN(StoredValuesTest)
#include "test_stored_values.moc"
