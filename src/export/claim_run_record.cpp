// The run's record in the data folder ("claim-runs/<token>.run"): its text, reading it back,
// writing it whole.

#include "export/claim_folder_parts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/database.h"
#include "platform/file_failure.h"

namespace claims {

using namespace detail;

namespace {

// This build writes format 4, which keeps the folder's place on its disk; format 3 (without
// it) is read as well. A record of another format ("claim-run 2" of an earlier build) is told
// with its folder and never followed.
const char kRecordHead[] = "claim-run 4";
// A format-3 record is still accepted: parseRecord inserts a "place\t-" line after its folder line
// so the rest reads as format 4.
const char kRecordHead3[] = "claim-run 3";
// Any head beginning with this text counts as this program's record, so parseRecord still reports
// the folder of a record of another format before refusing it.
const char kAnyHead[] = "claim-run ";
// The end line must be the last line and be followed by a line break; parseRecord refuses a record
// without it as cut.
const char kRecordEnd[] = "end";

// A file line carries sizes and digests while the files are being replaced and once they are
// the folder's.
bool withIdentities(State s) { return s == State::Replacing || s == State::Committed; }

// An identity is written as size and digest separated by a tab; no identity is written as "-"
// twice, which parseIdentity reads back as nothing.
QByteArray identityText(const std::optional<Identity>& id)
{
    return id ? QByteArray::number(id->size) + '\t' + id->sha256 : QByteArray("-\t-");
}

// Lines come in the fixed order head, folder, place, token, state, files, end, each ending in a
// line break. In Writing, Undone and Settled a file line is "file\t<name>". In Replacing and
// Committed it has seven tab-separated fields, e.g. "file\tNOS1.TXT\t120\t<digest>\t<time>\t-\t-"
// for a file with no earlier copy.
QByteArray recordText(const Record& r)
{
    QByteArray text = QByteArray(kRecordHead) + '\n';
    text += "folder\t" + r.folder.toUtf8() + '\n';
    // An empty place is written as "-", the same word a format-3 record is given on reading.
    text += "place\t" + (r.place.isEmpty() ? QByteArray("-") : r.place.toLatin1()) + '\n';
    text += "token\t" + r.token.toLatin1() + '\n';
    text += QByteArray("state\t") + stateWord(r.state) + '\n';
    for (const RecordedFile& f : r.files) {
        text += "file\t" + f.name.toUtf8();
        if (withIdentities(r.state))
            text += '\t' + identityText(f.made) + '\t' + QByteArray::number(f.madeAt) + '\t' +
                    identityText(f.earlier);
        text += '\n';
    }
    return text + kRecordEnd + '\n';
}

// A token is exactly 32 lowercase hexadecimal digits; uppercase letters are refused.
bool isToken(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(t).hasMatch();
}

// Both fields "-" means no identity. Otherwise a bad size or a digest that is not 64 lowercase hex
// digits only clears *ok and the identity is still returned, so one flag collects the result of
// both calls in parseRecord.
std::optional<Identity> parseIdentity(const QByteArray& size, const QByteArray& hash, bool* ok)
{
    if (size == "-" && hash == "-")
        return std::nullopt;
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    bool number = false;
    const qint64 n = size.toLongLong(&number);
    if (!number || n < 0 || !hex.match(QString::fromLatin1(hash)).hasMatch())
        *ok = false;
    return Identity{n, hash};
}

// The caller compares these names case-sensitively, so "nos1.txt" in a multi-file record is
// refused.
QStringList fundFileNames()
{
    return {QStringLiteral("NOS1.TXT"), QStringLiteral("NOS2.TXT"), QStringLiteral("NOS3.TXT"),
            QStringLiteral("NOS4.TXT")};
}

}  // namespace

namespace detail {

// The run's own new file under its final name: its bytes and its write time.
bool isMadeFile(const QString& path, const RecordedFile& f)
{
    // Both the content identity and the recorded write time must match; the same bytes with
    // another write time do not count as the run's file.
    return hasIdentity(path, f.made) && writeTimeOf(path) == f.madeAt;
}

// These words must match those parseRecord compares the state line against.
const char* stateWord(State s)
{
    switch (s) {
    case State::Writing: return "writing";
    case State::Replacing: return "replacing";
    case State::Committed: return "committed";
    case State::Undone: return "undone";
    case State::Settled: return "settled";
    }
    return "";
}

// Checks run in line order; the first failure sets *why and returns nothing. *folder is cleared
// first and set once the folder line is a clean absolute path, so a caller learns the folder even
// of a record refused for a later reason.
std::optional<Record> parseRecord(const QByteArray& bytes, const QString& fileToken, QString* folder,
                                  QString* why)
{
    *folder = QString();
    QList<QByteArray> lines = bytes.split('\n');
    auto fail = [&](const char* reason) -> std::optional<Record> {
        *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (lines.size() < 2 || !lines.at(0).startsWith(kAnyHead))
        return fail("not a record of this program");
    if (!lines.at(1).startsWith("folder\t"))
        return fail("no folder");
    Record r;
    r.folder = QString::fromUtf8(lines.at(1).mid(7));
    if (r.folder.isEmpty() || !QDir::isAbsolutePath(r.folder) || QDir::cleanPath(r.folder) != r.folder)
        return fail("the folder is not a whole path");
    *folder = r.folder;
    // The format-3 insertion comes before the size check, so both formats need at least seven
    // lines: five header lines, the end line and the empty piece after the final break. A record
    // with no file line passes that check and is refused by the file count below.
    if (lines.at(0) == kRecordHead3) {
        lines.insert(2, "place\t-");  // the folder's place was not kept then
    } else if (lines.at(0) != kRecordHead) {
        return fail("a record of an earlier build");
    }
    // The whole record, ending in its end line and a line break (a cut record is no record).
    if (lines.size() < 7 || !lines.last().isEmpty() || lines.at(lines.size() - 2) != kRecordEnd)
        return fail("the record is not whole");
    // A place is "-" or at least two lowercase hex groups joined by colons, such as "1f:2".
    static const QRegularExpression placeText(QStringLiteral("^(-|[0-9a-f]+(:[0-9a-f]+)+)$"));
    if (!lines.at(2).startsWith("place\t") || !placeText.match(QString::fromLatin1(lines.at(2).mid(6))).hasMatch())
        return fail("no place of the folder");
    if (lines.at(2) != "place\t-")
        r.place = QString::fromLatin1(lines.at(2).mid(6));
    if (!lines.at(3).startsWith("token\t"))
        return fail("no token");
    r.token = QString::fromLatin1(lines.at(3).mid(6));
    // The token inside must equal the one taken from the file name, so a record copied under
    // another name is refused.
    if (!isToken(r.token) || r.token != fileToken)
        return fail("the token is not the record's own");
    if (lines.at(4) == "state\twriting")
        r.state = State::Writing;
    else if (lines.at(4) == "state\treplacing")
        r.state = State::Replacing;
    else if (lines.at(4) == "state\tcommitted")
        r.state = State::Committed;
    else if (lines.at(4) == "state\tundone")
        r.state = State::Undone;
    else if (lines.at(4) == "state\tsettled")
        r.state = State::Settled;
    else
        return fail("no state");
    QStringList seen;
    // File lines are those between the state line and the end line; they need 2 fields without
    // identities and 7 with them.
    for (qsizetype i = 5; i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines.at(i).split('\t');
        const qsizetype want = withIdentities(r.state) ? 7 : 2;
        if (parts.size() != want || parts.at(0) != "file")
            return fail("a line that is no file of the run");
        RecordedFile f;
        f.name = QString::fromUtf8(parts.at(1));
        if (!isBareClaimFileName(f.name))
            return fail("a name that is no claim file of a run");
        // Duplicates are found case-insensitively, so NOS1.TXT and nos1.txt in one record are
        // refused.
        if (seen.contains(f.name, Qt::CaseInsensitive))
            return fail("a name twice");
        seen << f.name;
        if (withIdentities(r.state)) {
            bool ok = true;
            const std::optional<Identity> made = parseIdentity(parts.at(2), parts.at(3), &ok);
            bool time = false;
            f.madeAt = parts.at(4).toLongLong(&time);
            f.earlier = parseIdentity(parts.at(5), parts.at(6), &ok);
            // In these states a file must have its made identity and a non-negative write time;
            // its earlier identity may be "-".
            if (!ok || !made || !time || f.madeAt < 0)
                return fail("a file without its size and digest");
            f.made = *made;
        }
        r.files << f;
    }
    // One file of an insurer, or some of the four fund-group files.
    if (r.files.isEmpty() || r.files.size() > 4)
        return fail("a number of files no run writes");
    // A single file may have any bare claim name; two to four files must all be among the four
    // fund-group names.
    if (r.files.size() > 1)
        for (const RecordedFile& f : r.files)
            if (!fundFileNames().contains(f.name))
                return fail("several files that are not the fund-group files");
    return r;
}

QString recordsFolder() { return QDir(clinic::DataFolder::path()).filePath(QStringLiteral("claim-runs")); }

QString recordPathOf(const QString& token) { return QDir(recordsFolder()).filePath(token + kRecordSuffix); }

// The record replaces the earlier state whole (written aside, synced, renamed over).
bool writeRecord(const Record& r)
{
    // errno is cleared so a failing mkpath reports its own cause; when errno stays zero, a generic
    // file failure is recorded instead.
    errno = 0;
    if (!QDir().mkpath(recordsFolder())) {
        lastCause() = errno != 0 ? std::error_code(errno, std::generic_category()) : platform::untoldFileFailure();
        qWarning("claim files: the folder %s was not made", qPrintable(recordsFolder()));
        return false;
    }
    const QString target = recordPathOf(r.token);
    // The text goes to a staged copy first, which is flushed and synced before it is renamed over
    // the record. A failed write therefore leaves the earlier record in place rather than a
    // partial text.
    const QString staged = target + QStringLiteral(".new");
    const QByteArray text = recordText(r);
    QFile f(staged);
    errno = 0;
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
                         f.flush() && syncToDisk(f.handle());
    if (!written) {
        noteFileFailure(f, errno);
        qWarning("claim files: %s: %s", qPrintable(staged), qPrintable(f.errorString()));
    }
    f.close();
    // On any failure the staged copy is removed and the earlier record is left as it was.
    if (!written || !renameOver(staged, target)) {
        if (QFileInfo::exists(staged))
            removeFile(staged);
        return false;
    }
    // Syncing the folder after the rename makes the new name itself durable.
    syncFolder(recordsFolder());
    return true;
}

// The records of the data folder: "<token>.run" files, read (never acted on) by their names.
QList<ReadRecord> readRecords()
{
    QList<ReadRecord> out;
    const QDir dir(recordsFolder());
    // Hidden files are listed too; names come sorted, and every matching file yields an entry,
    // readable or not.
    for (const QString& name : dir.entryList({QStringLiteral("*") + kRecordSuffix}, QDir::Files | QDir::Hidden,
                                             QDir::Name)) {
        ReadRecord rr;
        rr.path = dir.filePath(name);
        // The token is the file name less its suffix; parseRecord checks it against the token
        // inside.
        rr.token = name.chopped(kRecordSuffix.size());
        QFile f(rr.path);
        QString why;
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            rr.record = parseRecord(bytes, rr.token, &rr.folder, &why);
            // Names are read leniently from the bytes even when parsing fails, so an unreadable
            // record still tells which claim files it named.
            rr.names = namesIn(bytes);
        } else {
            why = f.errorString();
        }
        if (!rr.record)
            qWarning("claim files: record %s cannot be read (%s); left as it is", qPrintable(rr.path),
                     qPrintable(why));
        out << rr;
    }
    return out;
}

// Takes the second field of every line whose first field is "file", whatever the record's state or
// the rest of its text. Names that are not bare claim names are skipped, and duplicates are
// dropped case-insensitively with the first spelling kept.
QStringList namesIn(const QByteArray& bytes)
{
    QStringList names;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() < 2 || parts.at(0) != "file")
            continue;
        const QString name = QString::fromUtf8(parts.at(1));
        if (isBareClaimFileName(name) && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

// Reads the record a problem names, when it can be read.
std::optional<Record> recordOf(const QString& path)
{
    // An unopenable record and an unparsable one both give nothing; the reason and folder are
    // discarded.
    QFile f(path);
    QString folder, why;
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseRecord(f.readAll(), QFileInfo(path).fileName().chopped(kRecordSuffix.size()), &folder, &why);
}

bool retireRecord(const Record& r)
{
    const QString record = recordPathOf(r.token);
    // Only a failed removal of an existing record counts as failure, since a missing record is
    // already retired; a leftover staged copy is removed without checking the result.
    if (QFileInfo::exists(record) && !removeFile(record))
        return false;
    if (QFileInfo::exists(record + kStagedSuffix))
        removeFile(record + kStagedSuffix);
    syncFolder(recordsFolder());
    return true;
}

QString followedFolder() { return QDir(recordsFolder()).filePath(QStringLiteral("followed")); }

// Writes a copy of the record into the followed subfolder with the same stage, sync and rename
// steps as writeRecord; the record in the main folder is not touched here.
bool keepFollowed(const Record& r)
{
    const QString folder = followedFolder();
    const QString target = QDir(folder).filePath(r.token + kRecordSuffix);
    const QString staged = target + kStagedSuffix;
    const QByteArray text = recordText(r);
    QFile f(staged);
    const bool written = QDir().mkpath(folder) && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write(text) == text.size() && f.flush() && syncToDisk(f.handle());
    f.close();
    if (!written || !renameOver(staged, target)) {
        qWarning("claim files: the record of run %s was not kept in %s", qPrintable(r.token), qPrintable(folder));
        if (QFileInfo::exists(staged))
            removeFile(staged);
        return false;
    }
    syncFolder(folder);
    return true;
}

QList<Record> followedRecords()
{
    QList<Record> out;
    const QDir dir(followedFolder());
    // Unlike readRecords, hidden files are not listed, and a record that cannot be opened or
    // parsed is skipped without a warning.
    for (const QString& name : dir.entryList({QStringLiteral("*") + kRecordSuffix}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        QString folder, why;
        if (!f.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<Record> r = parseRecord(f.readAll(), name.chopped(kRecordSuffix.size()), &folder, &why))
            out << *r;
    }
    return out;
}

}  // namespace detail

QString claimRunRecordsFolder() { return detail::recordsFolder(); }

}  // namespace claims
