// Every window's caption as the title bar shows it: the caption the window is given, or a blank
// one where it has none (an empty caption would make the window system show the program's name).

#include <QApplication>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/bkp_changedir.h"
#include "app/bkp_form.h"
#include "app/changeresulation.h"
#include "app/frmAbout.h"
#include "app/frm_help.h"
#include "app/frm_psw.h"
#include "app/frm_start.h"
#include "app/mainS.h"
#include "app/sabetha.h"
#include "app/user_change.h"
#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "clinical/frm_files.h"
#include "clinical/srchfnsik4filerep.h"
#include "common/error_cheking.h"
#include "dialogs/easysel.h"
#include "dialogs/khedmat_select.h"
#include "dialogs/people_lookup.h"
#include "dialogs/visit_history.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "export/sending.h"
#include "export/sendingall.h"
#include "finance/daramadha.h"
#include "finance/hazineh.h"
#include "finance/vocabulary_window.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "refdata/bimeha.h"
#include "refdata/frm_khedmat.h"
#include "refdata/hamkar.h"
#include "refdata/ozvha.h"
#include "refdata/pezeshk.h"
#include "refdata/srchfnm.h"
#include "refdata/srchfnsikm.h"
#include "refdata/takhasos.h"
#include "refdata/tashkhis.h"
#include "reports/bim_takmili.h"
#include "reports/moraje4rep.h"
#include "reports/rep_bimeh.h"
#include "reports/rep_karkerd.h"
#include "reports/rep_mahane.h"
#include "reports/rep_mahane2.h"
#include "reports/rep_mahanex.h"
#include "reports/rep_sending.h"
#include "reports/rep_sending_nm.h"
#include "reports/rep_sending_tamin.h"
#include "reports/srchfnsik4rep.h"
#include "test_database.h"

namespace {

using Make = std::function<platform::Window*()>;

// Wraps a type in a factory returning it as a platform::Window. The table holds these factories,
// so each window is built only inside its own test row, after that row's TestDatabase exists.
template <class T> Make make() { return [] { return static_cast<platform::Window*>(new T()); }; }

// One window to check: the name used for the data row, its factory, and the caption the title bar
// must show.
struct Row {
    const char* window;
    Make make;
    QString caption;  // empty: the window has no caption
};

// The caption shared by every khedmat_select window in the table, compact ones included.
const QString kServices = QStringLiteral("تعيين خدمات انجام شده براي اين بيمار");
// The caption shared by sendingall and sending.
const QString kClaimFiles = QStringLiteral("تهيه فايلهاي قابل ارسال به بيمه");

// The table is built once, on the first call, and shared by captionAsShown_data and
// captionAsShown. Rows pass an index into it rather than the factory itself.
const QList<Row>& rows()
{
    static const QList<Row> table{
        {"mainS", make<mainS>(), QStringLiteral("نرم افزار جامع بيمه زرويان ولمير نسخه 1.03")},
        {"frm_psw", make<frm_psw>(), QStringLiteral(" نرم افزار جامع بيمه زرويان - ولمير  1.03")},
        {"changeresulation", make<changeresulation>(), QStringLiteral("Form1")},
        {"frm_help", make<frm_help>(), QStringLiteral("نرم افزار جامع بيمه زرويان - ولمير")},
        {"frmAbout", make<frmAbout>(), QString()},
        {"frm_start", make<frm_start>(), QString()},
        {"sabetha", make<sabetha>(), QStringLiteral("اطلاعات ثابت")},
        {"user_change", make<user_change>(), QString()},
        {"bkp_form", make<bkp_form>(), QString()},
        {"bkp_changedir", make<bkp_changedir>(), QString()},
        {"error_cheking", make<error_cheking>(), QStringLiteral("خطا")},
        {"ozvha", make<ozvha>(), QString()},
        {"tashkhis", make<tashkhis>(), QString()},
        {"takhasos", make<takhasos>(), QString()},
        {"bimeha", make<bimeha>(), QString()},
        {"frm_khedmat", make<frm_khedmat>(), QString()},
        {"pezeshk", make<pezeshk>(), QString()},
        {"hamkar", make<hamkar>(), QString()},
        {"bimar", make<bimar>(), QString()},
        {"srchfnm", make<srchfnm>(), QString()},
        {"srchfnsikm", make<srchfnsikm>(), QString()},
        {"inp_khedmat", make<inp_khedmat>(), QStringLiteral("ثبت اطلاعات کامل نسخه جهت ارسال به بيمه و تشکيل پرونده")},
        {"khedmat_select", make<khedmat_select>(), kServices},
        {"khedmat_select2", make<khedmat_select2>(), kServices},
        {"khedmat_select3", make<khedmat_select3>(), kServices},
        {"khedmat_select4", make<khedmat_select4>(), kServices},
        {"khedmat_select_min", make<khedmat_select_min>(), kServices},
        {"khedmat_select2_min", make<khedmat_select2_min>(), kServices},
        {"khedmat_select3_min", make<khedmat_select3_min>(), kServices},
        {"srchfnsik", make<srchfnsik>(), QString()},
        {"srchfn", make<srchfn>(), QString()},
        {"moraje", make<moraje>(), QString()},
        {"moraje2", make<moraje2>(), QString()},
        {"easysel", make<easysel>(), QString()},
        {"sendingall", make<sendingall>(), kClaimFiles},
        {"sending", make<sending>(), kClaimFiles},
        {"rep_sending", make<rep_sending>(), QString()},
        {"rep_bimeh", make<rep_bimeh>(), QStringLiteral("گزارش بيمه")},
        {"rep_sending_tamin", make<rep_sending_tamin>(), QString()},
        {"rep_sending_nm", make<rep_sending_nm>(), QString()},
        {"bim_takmili", make<bim_takmili>(), QString()},
        {"srchfnsik4rep", make<srchfnsik4rep>(), QString()},
        {"moraje4rep", make<moraje4rep>(), QString()},
        {"rep_mahane", make<rep_mahane>(), QString()},
        {"rep_karkerd", make<rep_karkerd>(), QString()},
        {"rep_mahane2", make<rep_mahane2>(), QString()},
        {"rep_mahanex", make<rep_mahanex>(), QString()},
        {"inp_khedmat_min", make<inp_khedmat_min>(), QStringLiteral("ثبت اطلاعات نسخه جهت ارسال به بيمه")},
        {"frm_files", make<frm_files>(), QStringLiteral("پرونده بيمار")},
        {"srchfnsik4filerep", make<srchfnsik4filerep>(), QString()},
        {"Form2", make<Form2>(), QString()},
        {"nobat", make<nobat>(), QString()},
        {"paziresh", make<paziresh>(), QStringLiteral("ثبت اطلاعات بيمار جهت پذيرش و ارائه خدمات")},
        {"hazineh", make<hazineh>(), QStringLiteral("ثبت هزينه هاي جاري فيزيوتراپي")},
        {"kelerk", make<kelerk>(), QString()},
        {"mahhaz", make<mahhaz>(), QString()},
        {"haz", make<haz>(), QString()},
        {"daramadha", make<daramadha>(), QString()},
    };
    // Building the table calls make<T>() for each row but none of the factories, so no window
    // exists yet.
    return table;
}

// What the title bar shows: the window's title, or the program's name when the title is empty.
QString titleBar(QWidget* w)
{
    // Prefers the native window's title, which is what the window system displays. It falls back
    // to QWidget::windowTitle when no native window has been created.
    const QString title = w->windowHandle() ? w->windowHandle()->title() : w->windowTitle();
    // Replaces an empty title with the application name, as the title bar would. An empty caption
    // thus reads "clinic" and fails the blank check.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

}  // namespace

// Two checks on captions. Every window built directly and shown must show its caption or a blank
// one. A few windows opened through Forms::show, which runs their load code, must end up with the
// same caption.
class TestWindowCaptions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        platform::applyPersianLook(*qApp);
        // As the program names itself.
        QCoreApplication::setApplicationName(QStringLiteral("clinic"));
    }

    void captionAsShown_data()
    {
        QTest::addColumn<int>("row");
        // One data row per table entry, named after the window, so a failure names the window that
        // failed.
        for (int i = 0; i < rows().size(); ++i)
            QTest::newRow(rows().at(i).window) << i;
    }

    void captionAsShown()
    {
        QFETCH(int, row);
        const Row& r = rows().at(row);
        TestDatabase db;
        // unique_ptr deletes the window at the end of the row, even when a failing check returns
        // early.
        std::unique_ptr<platform::Window> w(r.make());
        w->show();
        // Processing events lets show take effect, so the native window and its title exist before
        // they are read.
        QCoreApplication::processEvents();
        const QString shown = titleBar(w.get());
        if (r.caption.isEmpty()) {
            // A window without a caption must show only blanks. " " passes, "" fails because it
            // turns into "clinic", and any visible character fails.
            QVERIFY2(!shown.isEmpty() && shown.trimmed().isEmpty(), qPrintable(QStringLiteral("shows \"%1\"").arg(shown)));
        } else {
            QCOMPARE(shown, r.caption);
        }
        w->hide();
    }

    // A window the program shows after its load keeps the same caption.
    void captionAfterLoad_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("daramadha") << "daramadha" << QString();
        QTest::newRow("haz") << "haz" << QString();
        QTest::newRow("ozvha") << "ozvha" << QString();
        QTest::newRow("sabetha") << "sabetha" << QStringLiteral("اطلاعات ثابت");
        QTest::newRow("hazineh") << "hazineh" << QStringLiteral("ثبت هزينه هاي جاري فيزيوتراپي");
    }

    // Opens the window the way the program does, through Forms::show. Any name other than the
    // first four falls through to hazineh, so only the five data rows are meaningful.
    void captionAfterLoad()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        TestDatabase db;
        platform::Window* w = nullptr;
        if (window == QLatin1String("daramadha"))
            w = platform::Forms::show<daramadha>();
        else if (window == QLatin1String("haz"))
            w = platform::Forms::show<haz>();
        else if (window == QLatin1String("ozvha"))
            w = platform::Forms::show<ozvha>();
        else if (window == QLatin1String("sabetha"))
            w = platform::Forms::show<sabetha>();
        else
            w = platform::Forms::show<hazineh>();
        QCoreApplication::processEvents();
        const QString shown = titleBar(w);
        // The same rule as captionAsShown: blanks only when no caption is expected, otherwise the
        // exact caption.
        if (caption.isEmpty())
            QVERIFY2(!shown.isEmpty() && shown.trimmed().isEmpty(), qPrintable(QStringLiteral("shows \"%1\"").arg(shown)));
        else
            QCOMPARE(shown, caption);
        // Unloads every window and destroys the pending ones, so the next row's show builds a
        // fresh instance.
        platform::Forms::unloadAll();
        platform::Forms::destroyPending();
    }
};

QTEST_MAIN(TestWindowCaptions)
#include "test_window_captions.moc"
