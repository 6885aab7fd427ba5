/*
 * Builds and keeps SQLite databases of made-up clinic data for the benchmarks.
 * ensureSyntheticClinic creates the schema through clinic::prepareDatabase and then fill writes
 * physicians, patients, prescriptions with their service lists and payments. ensureAppointments
 * later adds bookings and visit rows through fillAppointments. Both fillers seed QRandomGenerator
 * with a fixed number, so one size always yields the same rows, and each step leaves a marker file
 * so later runs reuse the result. preparedCopy gives a benchmark its own copy to change, and
 * sampleRows picks rows by their position in the opened clinic.
 */
#include "synthetic_clinic.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVector>
#include <QPair>

#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"

namespace bench {
namespace {

// The counts passed to pick with these pools (30, 20 and 6) must equal the arrays' lengths, or
// pick reads past the end.
const char* const kFamilies[] = {
    "محمدي", "حسيني", "احمدي", "رضايي", "کريمي", "موسوي", "جعفري", "صادقي", "قاسمي", "رحيمي",
    "حيدري", "نوري", "کاظمي", "ابراهيمي", "مرادي", "اکبري", "طاهري", "سليماني", "هاشمي", "باقري",
    "عباسي", "زماني", "شريفي", "نجفي", "فرهادي", "يزداني", "توکلي", "سلطاني", "اميري", "بهرامي"};
const char* const kNames[] = {
    "علي", "محمد", "حسين", "رضا", "مهدي", "زهرا", "فاطمه", "مريم", "سارا", "نرگس",
    "حميد", "مجيد", "ليلا", "پريسا", "امير", "سعيد", "نسرين", "الهام", "کاوه", "شيرين"};
const char* const kStreets[] = {"خيابان آزادي", "خيابان انقلاب", "بلوار کشاورز", "خيابان وليعصر",
                                "خيابان شريعتي", "بلوار فردوس"};

// r.bounded(n) gives 0 to n-1, and each literal is decoded from UTF-8.
QString pick(QRandomGenerator& r, const char* const* list, int n)
{
    return QString::fromUtf8(list[r.bounded(n)]);
}

QString date(int year, int month, int day)
{
    // Only the last two digits of the year are kept, so date(1403, 9, 2) gives "03/09/02". The day
    // is not checked against the month, so callers may pass up to 30.
    return QStringLiteral("%1/%2/%3")
        .arg(year % 100, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

void fill(clinic::Connection& c, const ClinicSize& size)
{
    QRandomGenerator r(1403);
    // Turning synchronous off and doing every insert in one transaction keeps a build of hundreds
    // of thousands of rows short.
    c.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    clinic::Transaction t(c);

    QSqlQuery doc(c.db());
    doc.prepare(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family, d_name, d_group, d_prof_code, "
                               "d_melli) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= size.physicians; ++i) {
        doc.addBindValue(QString::number(10000 + i));
        doc.addBindValue(pick(r, kFamilies, 30));
        doc.addBindValue(pick(r, kNames, 20));
        doc.addBindValue(1 + r.bounded(4));
        doc.addBindValue(1 + r.bounded(12));
        // Adding i keeps each physician's national code unique.
        doc.addBindValue(QString::number(1000000000LL + i));
        doc.exec();
    }

    QSqlQuery sick(c.db());
    sick.prepare(QStringLiteral(
        "INSERT INTO sick (s_file, s_family, s_name, s_melli, s_bdate, s_bimcode, s_db_validate, s_sex, "
        "s_bm_k, box, s_daftar_k, vazn, ghad, s_address, tel, mob) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const int insurers[] = {100, 103, 104, 105};
    for (int i = 1; i <= size.patients; ++i) {
        // Patient i gets file number i and booklet number 5500000000 + 7i. For example, i = 3
        // gives file "3" and booklet "5500000021", which is what bookletNumber and fileNumber hand
        // to benchmarks.
        sick.addBindValue(fileNumber(i));
        sick.addBindValue(pick(r, kFamilies, 30));
        sick.addBindValue(pick(r, kNames, 20));
        sick.addBindValue(QString::number(2000000000LL + i));
        // Birth years fall from 1320 to 1399 and days from 1 to 29, so every date fits any month.
        sick.addBindValue(date(1320 + r.bounded(80), 1 + r.bounded(12), 1 + r.bounded(29)));
        sick.addBindValue(bookletNumber(i));
        // "14", one digit, a month and a day. For example, 3, 5 and 7 give "1430507".
        sick.addBindValue(QStringLiteral("14%1%2%3")
                              .arg(r.bounded(10))
                              .arg(1 + r.bounded(12), 2, 10, QLatin1Char('0'))
                              .arg(1 + r.bounded(29), 2, 10, QLatin1Char('0')));
        sick.addBindValue(r.bounded(2));
        sick.addBindValue(insurers[r.bounded(4)]);
        sick.addBindValue(1 + r.bounded(7));
        sick.addBindValue(1 + r.bounded(9));
        sick.addBindValue(45 + r.bounded(60));
        sick.addBindValue(150 + r.bounded(45));
        sick.addBindValue(pick(r, kStreets, 6) + QStringLiteral(" پلاک ") + QString::number(1 + r.bounded(300)));
        // Phone numbers are "0" plus 2100000000 to 2199999998. Mobile numbers are "09" plus a
        // nine-digit number.
        sick.addBindValue(QStringLiteral("0%1").arg(2100000000LL + r.bounded(99999999)));
        sick.addBindValue(QStringLiteral("09%1").arg(100000000 + r.bounded(899999999)));
        sick.exec();
    }

    QSqlQuery kh(c.db());
    kh.prepare(QStringLiteral(
        "INSERT INTO khadamat (bimar_code, pezeshk_code, kh_tashkhis, kh_visit_date, kh_date, kh_end_date, "
        "kh_full_price, kh_bim_price, kh_sick_price, kh_hamkar, kh_ozvcode, kh_ozvcode2, kh_nahie, "
        "kh_tedad_fizio, num_of_K, num_of_K2, kh_anjam_code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery list1(c.db());
    list1.prepare(QStringLiteral("INSERT INTO list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)"));
    QSqlQuery list2(c.db());
    list2.prepare(QStringLiteral("INSERT INTO list_of_khadamat2 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)"));
    QSqlQuery pay(c.db());
    pay.prepare(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (?, ?, ?)"));
    for (int i = 1; i <= size.prescriptions; ++i) {
        // Ten years, 1394 to 1403, spread evenly.
        const int year = 1394 + (i - 1) * 10 / size.prescriptions;
        const int month = 1 + r.bounded(12);
        const int day = 1 + r.bounded(20);
        const int sessions = 5 + r.bounded(6);
        const int regions = 1 + r.bounded(2);
        const double k = 4 + r.bounded(8);
        // For example, k = 5 and 6 sessions give 19,500,000. The insurer pays 70% and the patient
        // 30%.
        const double full = k * 650000 * sessions;
        // The patient key is drawn from 1 to size.patients, the range of the rows just inserted
        // into the new table.
        kh.addBindValue(1 + r.bounded(size.patients));
        kh.addBindValue(10001 + r.bounded(size.physicians));
        kh.addBindValue(1 + r.bounded(18));
        kh.addBindValue(date(year, month, day));
        kh.addBindValue(date(year, month, day + 1));
        kh.addBindValue(date(year, month, day + sessions));
        kh.addBindValue(full);
        kh.addBindValue(full * 0.7);
        kh.addBindValue(full * 0.3);
        kh.addBindValue(r.bounded(4));
        kh.addBindValue(1 + r.bounded(17));
        // The second region's code and its count are filled only for two regions. Otherwise they
        // are null and 0.0.
        kh.addBindValue(regions == 2 ? QVariant(1 + r.bounded(17)) : QVariant());
        kh.addBindValue(regions);
        kh.addBindValue(sessions);
        kh.addBindValue(k);
        kh.addBindValue(regions == 2 ? k : 0.0);
        kh.addBindValue(1 + r.bounded(3));
        kh.exec();
        // The new prescription's key is read right after its insert, so its service rows and
        // payments point at it.
        const qint64 key = kh.lastInsertId().toLongLong();
        // Two or three services per prescription, with codes 901 to 922.
        for (int s = 0, n = 2 + r.bounded(2); s < n; ++s) {
            list1.addBindValue(key);
            list1.addBindValue(QString::number(901 + r.bounded(22)));
            list1.addBindValue(1 + r.bounded(3));
            list1.exec();
        }
        if (regions == 2) {
            list2.addBindValue(key);
            list2.addBindValue(QString::number(901 + r.bounded(22)));
            list2.addBindValue(2);
            list2.exec();
        }
        // One to four payments, dated on the days after the first visit.
        for (int p = 0, n = 1 + r.bounded(4); p < n; ++p) {
            pay.addBindValue(key);
            pay.addBindValue(date(year, month, day + 1 + p));
            pay.addBindValue(50000 * (1 + r.bounded(10)));
            pay.exec();
        }
    }
    t.commit();
    // ANALYZE runs after the commit so the planner's statistics cover the finished tables.
    c.exec(QStringLiteral("ANALYZE"));
}

// The usual day's slot starts: 08:00 to 11:30 and 16:00 to 20:00, every 30 minutes.
QVector<QPair<int, int>> usualSlots()
{
    QVector<QPair<int, int>> out;
    // 480 to 690 minutes gives 8 starts (08:00 to 11:30). The second loop includes 20:00 and gives
    // 9 more, 17 in all.
    for (int m = 8 * 60; m < 12 * 60; m += 30)
        out.append({m / 60, m % 60});
    for (int m = 16 * 60; m <= 20 * 60; m += 30)
        out.append({m / 60, m % 60});
    return out;
}

void fillAppointments(clinic::Connection& c, const ClinicSize& size)
{
    // This seed differs from fill's, so the appointment draws are independent of the clinic's
    // rows.
    QRandomGenerator r(1390);
    c.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    clinic::Transaction t(c);
    // Existing rows are cleared inside the transaction, so a rerun after a run that stopped before
    // its marker replaces the rows rather than doubling them.
    c.exec(QStringLiteral("DELETE FROM nobatdehi"));
    c.exec(QStringLiteral("DELETE FROM nobat_temp"));

    QSqlQuery book(c.db());
    book.prepare(QStringLiteral("INSERT INTO nobatdehi (sal, mah, rooz, saat, daghighe, takht_no, per_no) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const QVector<QPair<int, int>> slotStarts = usualSlots();
    int dayIndex = 0;
    for (int year = 1394; year <= 1403; ++year)
        for (int month = 1; month <= 12; ++month) {
            // Months 1 to 6 have 31 days, 7 to 11 have 30, and month 12 always has 29 here.
            const int days = month <= 6 ? 31 : (month < 12 ? 30 : 29);
            for (int day = 1; day <= days; ++day) {
                // dayIndex counts across months and years, so the skipped day keeps a steady
                // seven-day step through all ten years.
                if (dayIndex++ % 7 == 6)
                    continue;  // Friday
                for (const auto& [hour, minute] : slotStarts)
                    for (int bed = 1; bed <= 6; ++bed) {
                        // Values 0 to 3 of 10 book the bed, about 40% of the slots.
                        if (r.bounded(10) >= 4)
                            continue;
                        book.addBindValue(year);
                        book.addBindValue(month);
                        book.addBindValue(day);
                        book.addBindValue(hour);
                        book.addBindValue(minute);
                        book.addBindValue(bed);
                        // About one booking in 50 gets "9" plus up to six digits. Generated
                        // booklets start with 55, so these match no patient.
                        book.addBindValue(r.bounded(50) == 0 ? QStringLiteral("9%1").arg(r.bounded(1000000))
                                                              : bookletNumber(1 + r.bounded(size.patients)));
                        book.exec();
                    }
            }
        }

    QSqlQuery visit(c.db());
    visit.prepare(QStringLiteral("INSERT INTO nobat_temp (scode, jradif, jdate, jsaat, jcommant, jmablagh) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
    // Keys where key % 3 is 1 (1, 4, 7, and so on), in key order so the random draws follow the
    // same rows each time.
    const QVector<qint64> patients =
        c.keys(QStringLiteral("SELECT s_autocode FROM sick WHERE s_autocode % 3 = 1 ORDER BY s_autocode"));
    for (const qint64 key : patients) {
        const int year = 1394 + r.bounded(10);
        const int month = 1 + r.bounded(12);
        const int day = 1 + r.bounded(20);
        for (int row = 1, n = 1 + r.bounded(5); row <= n; ++row) {
            // A random usual start, written as "HH:MM", for example {16, 30} gives "16:30".
            const auto& [hour, minute] = slotStarts.at(r.bounded(slotStarts.size()));
            visit.addBindValue(key);
            visit.addBindValue(row);
            // Visit rows fall on consecutive days after the drawn day, up to day 25.
            visit.addBindValue(date(year, month, day + row));
            visit.addBindValue(QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')));
            visit.addBindValue(row == 1 ? QStringLiteral("جلسه اول") : QString());
            visit.addBindValue(50000 * (1 + r.bounded(10)));
            visit.exec();
        }
    }
    t.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

}  // namespace

void ensureAppointments(const QString& file, const ClinicSize& size)
{
    // This marker stands apart from the build marker, so an existing clinic gains appointments
    // without being rebuilt.
    const QString done = file + QStringLiteral(".appointments-1");
    if (QFile::exists(done))
        return;
    {
        clinic::Connection c(file);
        if (!clinic::tableExists(c, QStringLiteral("nobatdehi")) || !clinic::tableExists(c, QStringLiteral("nobat_temp")))
            qFatal("the synthetic clinic %s is older than the appointment tables: upgrade it first", qPrintable(file));
        fillAppointments(c, size);
    }
    QFile f(done);
    // Opening for writing creates an empty file, and its presence alone is the marker.
    f.open(QIODevice::WriteOnly);
}

QString benchFolder()
{
    const QString env = qEnvironmentVariable("CLINIC_BENCH_DIR");
    return env.isEmpty() ? QStringLiteral("/tmp/clinic-bench") : env;
}

ClinicSize chosenSize()
{
    const QString chosen = qEnvironmentVariable("CLINIC_BENCH_PATIENTS").trimmed();
    // An unset variable means the default. A non-number reads as 0 and so fails the check below.
    const int patients = chosen.isEmpty() ? ClinicSize{}.patients : chosen.toInt();
    if (patients != 10000 && patients != 100000 && patients != 300000)
        qFatal("CLINIC_BENCH_PATIENTS is \"%s\": choose 10000, 100000 or 300000", qPrintable(chosen));
    // For example, 10000 patients gives 50000 prescriptions and 200 physicians. The default 100000
    // gives the struct's own defaults.
    return ClinicSize{patients, patients * 5, patients / 50};
}

QString sizedFolder(const QString& folder, const ClinicSize& size)
{
    if (size.patients == ClinicSize{}.patients)
        return folder;
    // For example, 300000 patients gives folder + "-300k".
    return folder + QStringLiteral("-%1k").arg(size.patients / 1000);
}

QString chosenClinic() { return ensureSyntheticClinic(sizedFolder(benchFolder()), chosenSize()); }

const SampleRows& sampleRows()
{
    // Built once on first use. The default Connection is the clinic the benchmark opened, not
    // necessarily the synthetic one.
    static const SampleRows rows = [] {
        clinic::Connection c;
        // The key at `place` in the table's key order (0-based).
        const auto keyAt = [&c](const QString& table, qint64 place) {
            // OFFSET picks by position, so the same place works whatever the keys are. For
            // example, 100000 rows give place 50000, the 50001st key.
            return c.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET ?").arg(table), {place})
                .toLongLong();
        };
        const auto middle = [&c](const QString& table) {
            return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong() / 2;
        };
        SampleRows r;
        const qint64 patients = middle(QStringLiteral("sick"));
        r.patient = keyAt(QStringLiteral("sick"), patients);
        r.nextPatient = keyAt(QStringLiteral("sick"), patients + 1);
        const auto booklet = [&c](qint64 key) {
            return c.scalar(QStringLiteral("SELECT s_bimcode FROM sick WHERE rowid = ?"), {key}).toString();
        };
        r.booklet = booklet(r.patient);
        r.nextBooklet = booklet(r.nextPatient);
        r.prescription = keyAt(QStringLiteral("khadamat"), middle(QStringLiteral("khadamat")));
        const qint64 physicians = middle(QStringLiteral("doctors"));
        r.physician = keyAt(QStringLiteral("doctors"), physicians);
        const auto council = [&c](qint64 key) {
            return c.scalar(QStringLiteral("SELECT d_nezam_code FROM doctors WHERE rowid = ?"), {key}).toString();
        };
        r.council = council(r.physician);
        r.nextCouncil = council(keyAt(QStringLiteral("doctors"), physicians + 1));
        // Any picked value that came back empty or zero stops the program.
        if (r.booklet.isEmpty() || r.nextBooklet.isEmpty() || r.prescription == 0 || r.council.isEmpty()
            || r.nextCouncil.isEmpty())
            qFatal("the clinic in %s lacks the patients, prescription or physicians a benchmark works on",
                   qPrintable(clinic::DataFolder::path()));
        return r;
    }();
    return rows;
}

// The 7LL keeps the product in 64 bits. Patient 1 gives "5500000007".
QString bookletNumber(int patient) { return QString::number(5500000000LL + patient * 7LL); }
QString fileNumber(int patient) { return QString::number(patient); }

QString ensureSyntheticClinic(const QString& folder, const ClinicSize& size)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("kavosin.db"));
    // The marker names the size, for example "kavosin.db.done-100000-500000", so a file built at
    // another size is rebuilt.
    const QString done = file + QStringLiteral(".done-%1-%2").arg(size.patients).arg(size.prescriptions);
    if (QFile::exists(file) && QFile::exists(done))
        return file;
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    // Stale WAL and shared-memory files would otherwise be applied to the new database, so they go
    // with it.
    QFile::remove(file + QStringLiteral("-shm"));
    QString message;
    // Only Created is accepted, since the old file was just removed.
    if (clinic::prepareDatabase(file, &message) != clinic::OpenResult::Created)
        qFatal("cannot create the synthetic clinic: %s", qPrintable(message));
    {
        clinic::Connection c(file);
        fill(c, size);
    }
    QFile f(done);
    f.open(QIODevice::WriteOnly);
    return file;
}

QString preparedCopy(const QString& folder, const QString& name, const QStringList& statements, bool upgrade)
{
    const ClinicSize size = chosenSize();
    const QString source = ensureSyntheticClinic(sizedFolder(folder, size), size);
    const QString copyFolder = QDir(sizedFolder(folder, size)).filePath(name);
    const QString file = QDir(copyFolder).filePath(QStringLiteral("kavosin.db"));
    const QString done = upgrade ? file + QStringLiteral(".ready-%1").arg(clinic::SchemaVersion)
                                 : file + QStringLiteral(".ready");
    if (QFile::exists(done))
        return file;
    QDir().mkpath(copyFolder);
    // QFile::copy does not overwrite, so an unfinished earlier copy is removed first.
    QFile::remove(file);
    {
        clinic::Connection c(source);
        // Checkpointing with TRUNCATE writes the WAL back into the main file, so copying that one
        // file alone carries every row.
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    if (!QFile::copy(source, file))
        qFatal("cannot copy %s", qPrintable(source));
    if (upgrade) {
        QString message;
        const clinic::OpenResult r = clinic::prepareDatabase(file, &message);
        // An upgrade of an existing file must report Ok. Created would mean the copy was not found
        // as a database.
        if (r != clinic::OpenResult::Ok)
            qFatal("cannot upgrade the copy: %s", qPrintable(message));
    }
    {
        clinic::Connection c(file);
        for (const QString& sql : statements)
            c.exec(sql);
    }
    QFile f(done);
    f.open(QIODevice::WriteOnly);
    return file;
}

}  // namespace bench
