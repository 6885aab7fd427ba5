/*
 * Maps window names to openers in one static hash, so callers can ask by name whether an entry
 * exists and can run it. Twenty-five entries show a form's single instance through
 * platform::Forms::show. The other three open a web page or start the updater, which can end the
 * program. Names are matched exactly and case-sensitively, as QString keys.
 */
#include "window_catalog.h"

#include <QHash>

#include "app/bkp_form.h"
#include "app/frmAbout.h"
#include "app/frm_start.h"
#include "app/sabetha.h"
#include "app/updater.h"
#include "app/user_change.h"
#include "clinical/srchfnsik4filerep.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "export/sendingall.h"
#include "finance/daramadha.h"
#include "finance/hazineh.h"
#include "refdata/bimeha.h"
#include "refdata/frm_khedmat.h"
#include "refdata/bimar.h"
#include "refdata/hamkar.h"
#include "refdata/pezeshk.h"
#include "refdata/ozvha.h"
#include "refdata/takhasos.h"
#include "refdata/tashkhis.h"
#include "reports/rep_karkerd.h"
#include "reports/rep_mahane.h"
#include "reports/rep_sending.h"
#include "reports/rep_sending_nm.h"
#include "reports/rep_sending_tamin.h"
#include "reports/bim_takmili.h"

// One line per window: its name and how to show it.
static const QHash<QString, WindowCatalog::Opener>& openers()
{
    // The function-local static is built on the first call and then shared. The lambdas are
    // stored, not run, so no window is created until open() calls one. Adding a window takes its
    // header included above and one line here.
    static const QHash<QString, WindowCatalog::Opener> table{
        {QStringLiteral("ozvha"), [] { platform::Forms::show<ozvha>(); }},
        {QStringLiteral("tashkhis"), [] { platform::Forms::show<tashkhis>(); }},
        {QStringLiteral("takhasos"), [] { platform::Forms::show<takhasos>(); }},
        {QStringLiteral("bimeha"), [] { platform::Forms::show<bimeha>(); }},
        {QStringLiteral("frm_khedmat"), [] { platform::Forms::show<frm_khedmat>(); }},
        {QStringLiteral("pezeshk"), [] { platform::Forms::show<pezeshk>(); }},
        {QStringLiteral("hamkar"), [] { platform::Forms::show<hamkar>(); }},
        {QStringLiteral("bimar"), [] { platform::Forms::show<bimar>(); }},
        {QStringLiteral("inp_khedmat"), [] { platform::Forms::show<inp_khedmat>(); }},
        {QStringLiteral("inp_khedmat_min"), [] { platform::Forms::show<inp_khedmat_min>(); }},
        {QStringLiteral("sabetha"), [] { platform::Forms::show<sabetha>(); }},
        {QStringLiteral("user_change"), [] { platform::Forms::show<user_change>(); }},
        {QStringLiteral("bkp_form"), [] { platform::Forms::show<bkp_form>(); }},
        {QStringLiteral("sendingall"), [] { platform::Forms::show<sendingall>(); }},
        {QStringLiteral("rep_sending"), [] { platform::Forms::show<rep_sending>(); }},
        {QStringLiteral("rep_sending_tamin"), [] { platform::Forms::show<rep_sending_tamin>(); }},
        {QStringLiteral("rep_sending_nm"), [] { platform::Forms::show<rep_sending_nm>(); }},
        {QStringLiteral("rep_mahane"), [] { platform::Forms::show<rep_mahane>(); }},
        {QStringLiteral("rep_karkerd"), [] { platform::Forms::show<rep_karkerd>(); }},
        {QStringLiteral("hazineh"), [] { platform::Forms::show<hazineh>(); }},
        {QStringLiteral("daramadha"), [] { platform::Forms::show<daramadha>(); }},
        {QStringLiteral("bim_takmili"), [] { platform::Forms::show<bim_takmili>(); }},
        {QStringLiteral("srchfnsik4filerep"), [] { platform::Forms::show<srchfnsik4filerep>(); }},
        {QStringLiteral("frmAbout"), [] { platform::Forms::show<frmAbout>(); }},
        {QStringLiteral("frm_start"), [] { platform::Forms::show<frm_start>(); }},
        {QStringLiteral("update_page"), [] { UpdateEntries::openUpdatePage(); }},
        {QStringLiteral("home_page"), [] { UpdateEntries::openHomePage(); }},
        {QStringLiteral("updater"), [] { UpdateEntries::startUpdater(); }},
    };
    return table;
}

// has() only tests the key, so callers can disable entries for unlisted names without running any
// opener.
bool WindowCatalog::has(const QString& name) { return openers().contains(name); }

bool WindowCatalog::open(const QString& name)
{
    const auto it = openers().constFind(name);
    // An unknown name returns false and nothing is shown; reacting to that is left to the caller.
    if (it == openers().constEnd())
        return false;
    // The opener runs synchronously before true is returned, so true means the opener ran, not
    // that anything appeared. For "updater" it is true even when the question is answered No; on
    // Yes the event loop has already been told to exit.
    it.value()();
    return true;
}
