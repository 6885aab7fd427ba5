#include "export/claim_export_run.h"

#include <QDir>
#include <QSqlQuery>
#include <optional>

#include "export/claim_files.h"
#include "export/claim_folder.h"
#include "export/claim_format.h"
#include "export/claim_source.h"
#include "common/failure_report.h"
#include "common/persian_date_check.h"
#include "common/text_services.h"
#include "platform/messages.h"

namespace claims {

namespace {

// A stop of the run with its message, and a box shown before it.
struct Stop {
    QString text;
    QString title;
    std::optional<QString> before;
};

// A prescription that lacks a value a claim line needs.
struct MissingValue {};

}  // namespace

QString ClaimExportRun::periodReversed() { return QStringLiteral("تاريخ شروع از تاريخ پاياني بزرگتر است"); }
QString ClaimExportRun::periodIncomplete()
{
    return QStringLiteral("تاريخ شروع و پايان دوره بايد کامل وارد شود");
}
QString ClaimExportRun::noProfile() { return QStringLiteral("اطلاعاتي براي ثابتها ثبت نشده است"); }
QString ClaimExportRun::nothingFound() { return QStringLiteral("هيچ موردي پيدا نشد"); }
QString ClaimExportRun::noCentreName() { return QStringLiteral("اشکال در ثبت عنوان مرکز فيزيوتراپي"); }
QString ClaimExportRun::profileIncomplete()
{
    return QStringLiteral("در قسمت ثبت اطلاعات ثابت - شناسنامه برنامه تکميل نشده است");
}
QString ClaimExportRun::requiredFieldTitle()
{
    return QStringLiteral("يکي از فيلدهايي که براي ارسال به بيمه ضروري است تکميل نشده است");
}
QString ClaimExportRun::requiredField(const QString& patientText)
{
    return QStringLiteral(" خطا در اطلاعات بيمار  ") + patientText;
}
QString ClaimExportRun::folderUnusable(const QString& folder, std::error_code cause)
{
    const QString why = clinic::fileFailureCause(cause);
    return QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") + clinic::leftToRightValue(folder) +
           (why.isEmpty() ? QString() : QLatin1Char('\n') + why);
}
QString ClaimExportRun::oneFundWritesNothing()
{
    return QStringLiteral("براي خدمات درماني گزينه همه صندوقها را انتخاب کنيد؛ فايلي توليد نشد");
}
QString ClaimExportRun::fundHasNoFile(const QString& fund)
{
    return QStringLiteral("صندوق «%1» فايل ارسال ندارد؛ صندوق ديگري يا همه صندوقها را انتخاب کنيد").arg(fund);
}
QString ClaimExportRun::unknownInsurer(const QString& insurer)
{
    return QStringLiteral("بيمه «%1» در جدول بيمه ها نيست").arg(insurer);
}
QString ClaimExportRun::badFileName(const QString& insurer, const QString& fileName)
{
    return QStringLiteral("نام فايل بيمه «%1» قابل استفاده نيست: «%2»").arg(insurer, fileName);
}
QString ClaimExportRun::unwritableCharacter(QChar c, const QString& record)
{
    const QString code = QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    // A control character (a line break) is named by its code alone.
    if (c.category() == QChar::Other_Control)
        return QStringLiteral("حرف کنترلي (U+%1) در فايل بيمه قابل نوشتن نيست: %2").arg(code, record);
    return QStringLiteral("حرف «%1» (U+%2) در فايل بيمه قابل نوشتن نيست: %3").arg(QString(c), code, record);
}
QString ClaimExportRun::fileFailed(const QString& file, std::error_code cause)
{
    // A claim file's bare name reads as it is; a path is kept left to right.
    const bool path = file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'));
    const QString name = path ? clinic::leftToRightValue(file) : file;
    const QString why = clinic::fileFailureCause(cause);
    if (why.isEmpty())
        return QStringLiteral("فايل بيمه %1 نوشته نشد؛ فايلهاي پيشين پوشه همان گونه که بودند مانده اند.").arg(name);
    return QStringLiteral("فايل بيمه %1 نوشته نشد: %2 فايلهاي پيشين پوشه همان گونه که بودند مانده اند.").arg(name, why);
}
QString ClaimExportRun::recordFailed(const QString& recordsFolder, std::error_code cause)
{
    const QString why = clinic::fileFailureCause(cause);
    const QString folder = clinic::leftToRightValue(recordsFolder);
    const QString asBefore =
        QStringLiteral("فايلهاي بيمه جايگزين نشدند و فايلهاي پيشين پوشه مقصد همان گونه که بودند مانده اند.");
    if (why.isEmpty())
        return QStringLiteral("سابقه انتقال در پوشه %1 نوشته نشد؛ ").arg(folder) + asBefore;
    return QStringLiteral("سابقه انتقال در پوشه %1 نوشته نشد: %2 ").arg(folder, why) + asBefore;
}
QString ClaimExportRun::folderLeftHalfway(const QString& folder) { return folderLeftHalfwayText(folder); }
QString ClaimExportRun::noClinicCode(const QString& insurer)
{
    return QStringLiteral("کد مرکز نزد بيمه «%1» در جدول بيمه ها ثبت نشده است").arg(insurer);
}
QString ClaimExportRun::workTablesFailed(const QString& cause)
{
    return QStringLiteral("جدولهاي کاري انتقال ذخيره نشد؛ فايلهاي بيمه جايگزين نشدند.") + QLatin1Char('\n') + cause;
}
QString ClaimExportRun::databaseFailed(const QString& detail)
{
    return QStringLiteral("خطا در خواندن اطلاعات: ") + detail;
}
QString ClaimExportRun::done(const QString& folderText)
{
    // The folder is a value: held left to right whole, a blank in a Persian name and all.
    return QStringLiteral("  کپي شده است.    ") + clinic::leftToRightValue(folderText) +
           QStringLiteral("  فايل مربوطه توليد و در مسير    ");
}

double apportionedShare(double price, double totalK, double k) { return roundHalfEven(price / totalK) * k; }

int advancedProgress(int value, qint64 n)
{
    const double sum = value + 100.0 / (2.0 * double(n));
    return sum <= 100 ? int(roundHalfEven(sum)) : 100;
}

bool isRealDay(const QString& text) { return isCompleteDate(text) && PersianDateNamesDay(text); }

bool isPeriodEnd(const QString& text, const QString& monthLastDay)
{
    return isRealDay(text) ||
           (isCompleteDate(text) && text == monthLastDay && text.mid(3) == QLatin1String("12/30"));
}

bool isCompleteDate(const QString& text)
{
    if (text.size() != 8 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

ClaimExportRun::ClaimExportRun(clinic::Connection& c, const ClaimRunInput& input) : m_conn(c), m_in(input) {}

void ClaimExportRun::setProgressValue(int value)
{
    m_progress = value;
    if (progressChanged)
        progressChanged(value);
}

bool ClaimExportRun::run()
{
    try {
        return runChecked();
    } catch (const Stop& s) {
        if (s.before)
            platform::Messages::ok(*s.before);
        platform::Messages::ok(s.text, s.title);
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(databaseFailed(clinic::failureText(e, "claim export")));
    } catch (const ClaimFileError& e) {
        platform::Messages::ok(!e.folderAsBefore ? folderLeftHalfway(m_in.folder.trimmed())
                               : e.record        ? recordFailed(QDir::toNativeSeparators(claimRunRecordsFolder()), e.cause)
                                                 : fileFailed(e.file, e.cause));
    }
    return false;
}

bool ClaimExportRun::runChecked()
{
    const bool eachRow = m_in.lines == ClaimLines::EachServiceRow;
    // The unmerged run recreates its work table first and leaves it empty.
    if (eachRow)
        make_dsktt_alone(m_conn);

    // Checks that need no file: nothing is made or replaced until every one has passed.
    if (m_in.firstDay > m_in.lastDay)
        throw Stop{periodReversed()};
    // A period is two days of the calendar ("99/99/99" would take in every later month).
    if (!isRealDay(m_in.firstDay) || !isPeriodEnd(m_in.lastDay, m_in.monthLastDay))
        throw Stop{periodIncomplete()};
    const QString folder = m_in.folder.trimmed();
    std::error_code unusable;
    if (!folderProblem(folder, &unusable).isEmpty())
        throw Stop{folderUnusable(folder, unusable)};
    const bool medicalServices = clinic::titleKey(m_in.insurer) == clinic::titleKey(medicalServicesTitle());

    // The chosen insurer: the first row with its title, found as every find of the program
    // finds a title (trimmed, either yeh and kaf, letter case ignored). Its code, file name
    // and clinic code make the header; its code decides whose prescriptions are written.
    QVariant insurerCode;
    QVariant fileName;
    QVariant clinicCodeAtInsurer;
    {
        auto q = m_conn.exec(QStringLiteral("SELECT bim_code, filname, phis_code FROM bime WHERE %1 = ? "
                                                 "COLLATE NOCASE ORDER BY rowid LIMIT 1")
                                      .arg(clinic::titleKeySql(QStringLiteral("bim_name"))),
                                  {clinic::titleKey(m_in.insurer)});
        if (q.next()) {
            insurerCode = q.value(0);
            fileName = q.value(1);
            clinicCodeAtInsurer = q.value(2);
        }
    }
    // The claim files the run is to write (none when a check below will stop it).
    const int chosenFund = medicalServices && !m_in.allFunds && eachRow ? fundFileOfName(m_in.fund) : 0;
    QStringList names, insurerSet;   // insurerSet: what a run of all the insurer's funds writes
    if (!medicalServices)
        names << insurerFileName(fileName);
    for (int k = 1; k <= 4; ++k)
        if (medicalServices && (m_in.allFunds || k == chosenFund))
            names << QStringLiteral("NOS%1.TXT").arg(k);
    if (medicalServices)
        for (int k = 1; k <= 4; ++k)
            insurerSet << QStringLiteral("NOS%1.TXT").arg(k);
    else
        insurerSet = names;

    // A run that would write no file stops before a stopped run's folder is told: it would be
    // told of files "of other names" that are never written.
    int oneFund = 0;
    if (medicalServices && !m_in.allFunds) {
        if (!eachRow)
            throw Stop{oneFundWritesNothing()};
        oneFund = chosenFund;
        if (oneFund == 0)
            throw Stop{fundHasNoFile(m_in.fund.trimmed())};
    }

    // An earlier run stopped part way (a kill, a power cut) is undone before anything else,
    // from its own record; a record that does not match the folder stops the run untouched.
    // The clerk who has looked at the folder may set such a record aside; its files go once
    // this run's whole set of the same names stands. A run of other names goes on and leaves
    // the record and its files as they are.
    QList<RecoveryProblem> setAside;
    QStringList passed;
    for (;;) {
        const RecoveryProblem left = FolderReplacement::recoverFolder(folder, passed);
        if (left.kind == Recovery::Done)
            break;
        if (left.kind == Recovery::LeftHalfway) {
            const QString why = clinic::fileFailureCause(left.cause);
            throw Stop{folderLeftHalfway(folder) + (why.isEmpty() ? QString() : QLatin1Char('\n') + why)};
        }
        passed << left.record;
        // A record is covered by a run writing all its files: set aside by a run of only some
        // of them, the rest would stay mixed and be told no more. One that cannot be read is
        // covered by a run writing every name its lines still give of this insurer's set, and
        // at least one (its lines may be no one run's set); one that names none can be checked
        // against nothing, and the clerk answers for it.
        bool covered = true;
        bool any = left.names.isEmpty();
        for (const QString& name : left.names) {
            const bool written = names.contains(name, Qt::CaseInsensitive);
            if (left.readable || insurerSet.contains(name, Qt::CaseInsensitive))
                covered = covered && written;
            any = any || written;
        }
        covered = covered && any;
        // A record of no known folder, or of one that is not there, holds no file of this
        // folder: an export that cannot set it aside has nothing to tell of it (the start does).
        if (!covered && (left.folderGone || left.folder.isEmpty()))
            continue;
        if (!covered) {
            // What this run replaces of the files told: named, never said to be none.
            const QStringList told = left.names + left.ofStoppedRun + left.ofEarlierRun + left.changed;
            QStringList replaced;
            for (const QString& name : names)
                if (told.contains(name, Qt::CaseInsensitive))
                    replaced << name;
            platform::Messages::ok(recoveryText(left) + QStringLiteral("\n\n") +
                                       (replaced.isEmpty() ? otherNamesText() : replacesSomeText(replaced)),
                                   {}, platform::Messages::Icon::Warning);
            continue;
        }
        if (!platform::Messages::yesNo(recoveryText(left) + QStringLiteral("\n\n") + questionFor(left), {},
                                       platform::Messages::Icon::Warning))
            return false;
        setAside << left;
    }

    if (eachRow && insurerCode.isNull())
        throw Stop{unknownInsurer(m_in.insurer.trimmed())};
    if (!eachRow)
        make_dsktt(m_conn);

    QVariant centreName;
    QVariant clinicCode;
    {
        auto q = m_conn.exec(QStringLiteral("SELECT markaz_name, co_code FROM sabetha ORDER BY rowid LIMIT 1"));
        if (!q.next())
            throw Stop{noProfile()};
        centreName = q.value(0);
        clinicCode = q.value(1);
    }

    ClaimSource source(m_conn, m_in.firstDay, m_in.lastDay);
    if (!source.any())
        throw Stop{nothingFound()};
    const std::array<qint64, 5> counts = source.count(insurerCode);
    const qint64 n = counts[0];
    if (n == 0)
        throw Stop{nothingFound()};

    if (centreName.isNull())
        throw Stop{profileIncomplete()};
    if (centreName.toString().trimmed().isEmpty())
        throw Stop{noCentreName()};

    QString insurerFile;
    if (!medicalServices) {
        insurerFile = insurerFileName(fileName);
        if (insurerFile.isEmpty())
            throw Stop{badFileName(m_in.insurer.trimmed(), fileName.toString())};
    }

    // The required-field stop. The export window: one box naming the patient and the
    // prescription, under the sentence as its title. The unmerged window: first a box with
    // the insurer code of the patient looked up last, then the sentence, followed here by
    // what it concerns.
    auto requiredStop = [&](const QString& concerns, const QVariant& patientInsurer) {
        if (!eachRow)
            return Stop{requiredField(concerns), requiredFieldTitle()};
        return Stop{requiredFieldTitle() + QLatin1Char('\n') + concerns, QString(),
                    patientInsurer.isNull() ? QString() : patientInsurer.toString()};
    };

    // The clinic's code at the chosen insurer: a claim without it is refused by the insurer.
    if (clinicCodeAtInsurer.isNull() || clinicCodeAtInsurer.toString().trimmed().isEmpty()) {
        if (!eachRow)
            throw Stop{noClinicCode(m_in.insurer.trimmed()), requiredFieldTitle()};
        // No patient is looked up before the header: the first patient of the table.
        auto q = m_conn.exec(QStringLiteral("SELECT s_bm_k FROM sick ORDER BY s_autocode LIMIT 1"));
        throw requiredStop(noClinicCode(m_in.insurer.trimmed()), q.next() ? q.value(0) : QVariant());
    }
    const QString dc = clinicCodeAtInsurer.toString();

    const FileMode mode = !medicalServices ? FileMode::OtherInsurer
                          : oneFund        ? FileMode::OneFund
                                           : FileMode::AllFunds;
    ClaimFiles files(mode, folder, insurerFile, oneFund);
    files.setAsideAfterCommit(setAside);
    QString record = QStringLiteral("اطلاعات مرکز");
    QList<WorkRow> dsktt;
    QList<WorkRow> dsktt2;
    // The work tables keep what the run had put into them, also at a stop. At a stop a
    // failed store goes to the log (the stop's own message is the one shown); at the end it
    // stops the run.
    auto keepWorkTables = [&](bool atTheEnd) {
        if (eachRow)
            return;
        try {
            clinic::Transaction t(m_conn);
            storeWorkRows(m_conn, QStringLiteral("dsktt"), dsktt);
            storeWorkRows(m_conn, QStringLiteral("dsktt2"), dsktt2);
            t.commit();
        } catch (const clinic::DbError& e) {
            if (atTheEnd)
                throw;
            qWarning("claim export: work tables at a stop: %s", e.what());
        }
    };

    try {
        files.open();

        // Header.
        files.prnt2(QStringLiteral("<Y>"));
        files.prnt2(QStringLiteral("<HR>"));
        files.prnt2(dcLine(dc));
        files.prnt2(dnLine(centreName.toString()));
        if (medicalServices) {
            for (int k = 1; k <= 4; ++k)
                if (files.has(k))
                    files.writeTo(k, rcLine(counts[k]));
        } else {
            files.writeTo(1, rcLine(n));
        }
        files.prnt2(fdLine(m_in.firstDay));
        files.prnt2(tdLine(m_in.lastDay));
        files.prnt2(crLine(clinicCode.toString()));
        files.prnt2(QStringLiteral("</HR>"));

        // Prescriptions.
        // The prescriptions of the patients with the chosen insurer's code: the ones counted.
        ClaimPrescription p;
        source.start(insurerCode);
        while (source.next(&p)) {
            dsktt.clear();
            const QString patient = p.patientText();
            record = QStringLiteral("اطلاعات بيمار ") + patient;
            auto need = [&](const std::optional<QString>& line) -> QString {
                if (!line)
                    throw requiredStop(patient, p.insurerCode);
                return *line;
            };

            int sequence = 0;
            files.setPatientFund(p.fund);
            if (medicalServices) {
                double box = 0;
                files.setCurrentFileBox(readNumber(p.fund, &box) ? int(box) : 0);
                if (const int group = fundGroupOfBox(p.fund))
                    sequence = files.nextSequence(group);
            } else {
                sequence = files.nextSequence(1);
            }

            files.prnt(QStringLiteral("<X>"));
            files.prnt(QStringLiteral("<PH>"));
            PrescriptionValues v;
            v.sequence = sequence;
            v.visitDate = p.visitDate;
            v.firstDate = p.firstDate;
            v.lastDate = p.lastDate;
            v.bookletValidity = p.bookletValidity;
            v.insurerCode = p.insurerCode;
            v.bookletNumber = p.bookletNumber;
            v.sex = p.sex;
            v.bookletPage = p.bookletPage;
            v.physicianGroup = p.physicianGroup;
            v.councilNumber = p.councilNumber;
            v.diagnosis = p.diagnosis;
            v.fullPrice = p.fullPrice;
            v.insurerPrice = p.insurerPrice;
            v.patientPrice = p.patientPrice;
            files.prnt(need(phLine(v)));
            files.prnt(QStringLiteral("</PH>"));

            const std::array<QList<ServiceRow>, 4> lists = source.services(p.key);
            double totalK = 0;
            bool anyRow = false;
            for (const QList<ServiceRow>& list : lists)
                for (const ServiceRow& r : list) {
                    double k = 0;
                    if (!readNumber(r.k, &k))
                        throw requiredStop(patient, p.insurerCode);
                    totalK += k;
                    anyRow = true;
                }
            files.prnt(QStringLiteral("<BY>"));
            if (anyRow) {
                // Prices are spread by K; with no K to spread over there is no claim line.
                double full = 0, bim = 0, sick = 0;
                if (totalK == 0 || !readNumber(p.fullPrice, &full) || !readNumber(p.insurerPrice, &bim) ||
                    !readNumber(p.patientPrice, &sick))
                    throw requiredStop(patient, p.insurerCode);
                const QVariant sessions = numberText(p.sessions) ? QVariant(*numberText(p.sessions)) : QVariant();
                const QVariant regions = numberText(p.regions) ? QVariant(*numberText(p.regions)) : QVariant();
                const QVariant performer =
                    numberText(p.performer) ? QVariant(*numberText(p.performer)) : QVariant();
                for (int j = 0; j < 4; ++j) {
                    for (const ServiceRow& r : lists[j]) {
                        const std::optional<QString> region = numberText(p.region[j]);
                        if (!region)
                            throw requiredStop(patient, p.insurerCode);
                        double k = 0;
                        readNumber(r.k, &k);
                        dsktt.append({r.code.isNull() ? QVariant() : QVariant(r.code.toString()), *region, sessions,
                                      regions, eachRow ? p.physioCode : clinicCodeAtInsurer,
                                      performer, numberText(apportionedShare(full, totalK, k)),
                                      numberText(apportionedShare(bim, totalK, k)),
                                      numberText(apportionedShare(sick, totalK, k))});
                    }
                }
            }
            if (eachRow) {
                for (const WorkRow& line : dsktt)
                    files.prnt(need(mhLine(line)));
            } else {
                dsktt2 = merge_dsktt(dsktt, m_in.merge);
                for (const WorkRow& line : inRegionOrder(dsktt2))
                    files.prnt(need(mhLine(line)));
            }
            files.prnt(QStringLiteral("</BY>"));
            files.prnt(QStringLiteral("</X>"));
            setProgressValue(advancedProgress(m_progress, n));
        }

        record = QStringLiteral("پايان فايل");
        for (int k = 1; k <= 4; ++k)
            if (files.has(k))
                files.writeTo(k, QStringLiteral("</Y>"));
    } catch (const UnwritableText& e) {
        files.discard();
        keepWorkTables(false);
        throw Stop{unwritableCharacter(e.character, record)};
    } catch (...) {
        files.discard();
        keepWorkTables(false);
        throw;
    }

    // The work tables are stored before the files are put in place: a failed store leaves the
    // folder as it was and says so.
    try {
        keepWorkTables(true);
    } catch (const clinic::DbError& e) {
        files.discard();
        throw Stop{workTablesFailed(clinic::failureText(e, "claim export: work tables"))};
    }
    try {
        files.commit();
    } catch (...) {
        files.discard();
        throw;
    }

    setProgressValue(100);
    // The sentence's Persian pieces are joined around the folder in left-to-right order.
    platform::Messages::okLeftToRight(done(m_in.folder));
    return true;
}

}  // namespace claims
