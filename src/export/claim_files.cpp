/*
 * Routes the lines of one claim export into up to four files and hands them to a
 * FolderReplacement, so that together they replace the folder's files of the same names. The
 * constructor fixes by mode which of slots 1 to 4 have names, and has(k) depends only on that.
 * open begins the replacement and creates each named slot's temporary file. prnt, prnt2 and
 * writeTo each choose target slots and share write, which checks and encodes a line once and
 * appends it with CRLF to every chosen open file. commit flushes and syncs every file before
 * replace gives them final names; discard, also run by the destructor, closes the files and
 * abandons any replacement still held.
 */
#include "export/claim_files.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <QTemporaryFile>

#include "common/text_services.h"
#include "export/claim_encoding.h"
#include "export/claim_folder.h"
#include "export/claim_format.h"

namespace claims {

QString medicalServicesTitle() { return QStringLiteral("خدمات درماني"); }

namespace {

// An unreadable box gives an empty optional, so it stays distinct from a read code of 0.
std::optional<double> fundCode(const QVariant& box)
{
    double n = 0;
    if (!readNumber(box, &n))
        return std::nullopt;
    return n;
}

const QByteArray kLineEnd("\r\n");

}  // namespace

int fundGroupOfBox(const QVariant& box)
{
    const std::optional<double> code = fundCode(box);
    if (!code)
        return 0;
    // Exact comparison of the read number: 5 gives group 1, 7 gives 0, and 2.5 matches no case and
    // gives 0.
    if (*code == 1 || *code == 5)
        return 1;
    if (*code == 2 || *code == 6)
        return 2;
    if (*code == 3)
        return 3;
    if (*code == 4)
        return 4;
    return 0;
}

QStringList fundNames()
{
    return {QStringLiteral("کارمندي"),     QStringLiteral("خويش فرما"),  QStringLiteral("ساير اقشار"),
            QStringLiteral("روستايي"),     QStringLiteral("بيماران خاص"), QStringLiteral("بستري شهري"),
            QStringLiteral("ايرانيان")};
}

int fundFileOfName(const QString& fundText)
{
    const QString fundName = clinic::titleText(fundText);
    const QStringList names = fundNames();
    // Indexes follow fundNames' order, where names[k] is fund code k+1; the text is compared after
    // clinic::titleText.
    if (fundName == names[0] || fundName == names[4])
        return 1;
    if (fundName == names[1] || fundName == names[6])
        return 2;
    if (fundName == names[2])
        return 3;
    if (fundName == names[3])
        return 4;
    return 0;
}

QString insurerFileName(const QVariant& filname)
{
    // "TAMIN" + U+200F (an earlier build's paste) names last month's TAMIN.TXT, not a file beside it.
    const QString base = withoutEndFormatCharacters(filname.toString()).trimmed();
    const QString name = base + QStringLiteral(".TXT");
    // A name that is blank, or that isBareClaimFileName rejects once ".TXT" is added (such as
    // "a/b"), gives an empty result.
    return !base.isEmpty() && isBareClaimFileName(name) ? name : QString();
}

QString folderProblem(const QString& folder, std::error_code* cause)
{
    const QFileInfo info(folder);
    if (folder.trimmed().isEmpty() || !info.exists() || !info.isDir())
        return QStringLiteral("missing");
    // QTemporaryFile fills in the XXXXXX part with a unique suffix and removes the probe when it
    // goes out of scope, so the check leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("~claim-probe-XXXXXX")));
    // Cleared so that noteFileFailure sees only the error left by this open.
    errno = 0;
    if (!probe.open()) {
        noteFileFailure(probe, errno);
        if (cause)
            *cause = lastFailureCause();
        qWarning("claim files: %s: %s", qPrintable(probe.fileTemplate()), qPrintable(probe.errorString()));
        return QStringLiteral("not writable");
    }
    return {};
}

UnwritableText::UnwritableText(const QString& text, int position)
    : std::runtime_error("character without a byte in code page 1256"), line(text),
      character(text.at(position))
{
}

ClaimFileError::ClaimFileError(const QString& name, bool asBefore, std::error_code why, bool ofRecord)
    : std::runtime_error("claim file not written: " + name.toStdString()), file(name), folderAsBefore(asBefore),
      cause(why), record(ofRecord)
{
}

ClaimFiles::ClaimFiles(FileMode mode, const QString& folder, const QString& insurerFile, int oneFundFile)
    : m_mode(mode), m_folder(folder)
{
    switch (mode) {
    case FileMode::OtherInsurer:
        m_names[1] = insurerFile;
        break;
    case FileMode::AllFunds:
        for (int k = 1; k <= 4; ++k)
            m_names[k] = QStringLiteral("NOS%1.TXT").arg(k);
        break;
    case FileMode::OneFund:
        // An out-of-range fund number leaves every slot unnamed, so the run writes no file.
        if (oneFundFile >= 1 && oneFundFile <= 4) {
            m_names[oneFundFile] = QStringLiteral("NOS%1.TXT").arg(oneFundFile);
            m_currentFileBox = oneFundFile;
        }
        break;
    }
}

ClaimFiles::~ClaimFiles() { discard(); }

QString ClaimFiles::name(int k) const { return k >= 1 && k <= 4 ? m_names[k] : QString(); }

QString ClaimFiles::path(int k) const
{
    return has(k) ? QDir(m_folder).filePath(m_names[k]) : QString();
}

QStringList ClaimFiles::names() const
{
    QStringList out;
    for (int k = 1; k <= 4; ++k)
        if (has(k))
            out << m_names[k];
    return out;
}

void ClaimFiles::open()
{
    // Kept local until begin succeeds, so discard never abandons a run whose begin failed and
    // cleaned up after itself.
    auto replacement = std::make_unique<FolderReplacement>(m_folder);
    replacement->setAsideAfterCommit(m_setAside);
    try {
        replacement->begin(names());
    } catch (const ReplaceFailure& e) {
        throw ClaimFileError(QDir::toNativeSeparators(e.file), true, e.cause, e.record);
    }
    m_replacement = std::move(replacement);
    for (int k = 1; k <= 4; ++k) {
        if (!has(k))
            continue;
        auto file = std::make_unique<QFile>(m_replacement->temporaryPath(m_names[k]));
        // A new file only: nothing of the folder is ever written over under a temporary name.
        const bool allowed = stepAllowed(FileStep::Create, m_names[k]);
        errno = 0;
        if (!allowed || !file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (allowed)
                noteFileFailure(*file, errno);
            qWarning("claim files: %s: %s", qPrintable(file->fileName()), qPrintable(file->errorString()));
            // Temporary files made earlier in the loop stay open; discard or the destructor closes
            // them and abandons the replacement.
            throw ClaimFileError(m_names[k], true, lastFailureCause());
        }
        m_files[k] = std::move(file);
    }
}

void ClaimFiles::setPatientFund(const QVariant& box) { m_patientFund = fundCode(box); }

void ClaimFiles::write(const std::array<bool, 5>& targets, const QString& line)
{
    bool any = false;
    // With no open target, nothing is checked or written; this covers writes made before open.
    for (int k = 1; k <= 4; ++k)
        any = any || (targets[k] && m_files[k]);
    if (!any)
        return;
    // A control character has a byte but would cut the line or spoil the file's shape.
    for (int i = 0; i < line.size(); ++i)
        if (line.at(i).category() == QChar::Other_Control)
            throw UnwritableText(line, i);
    // Encoded once; the same bytes go to every target file.
    const Encoded encoded = encodeCp1256(line);
    if (!encoded.ok())
        throw UnwritableText(line, encoded.unmapped);
    for (int k = 1; k <= 4; ++k) {
        QFile* f = m_files[k].get();
        if (!targets[k] || !f)
            continue;
        errno = 0;
        // A short write counts as failure. m_lines grows once per file, so a header in four files
        // adds 4.
        if (f->write(encoded.bytes) != encoded.bytes.size() || f->write(kLineEnd) != kLineEnd.size()) {
            noteFileFailure(*f, errno);
            qWarning("claim files: %s: %s", qPrintable(f->fileName()), qPrintable(f->errorString()));
            throw ClaimFileError(m_names[k], true, lastFailureCause());
        }
        ++m_lines;
    }
}

void ClaimFiles::prnt(const QString& line)
{
    std::array<bool, 5> targets{};
    if (m_mode == FileMode::OtherInsurer) {
        targets[1] = true;
    } else if (m_patientFund && *m_patientFund == m_currentFileBox) {
        const int k = fundGroupOfBox(m_currentFileBox);
        if (k)
            targets[k] = true;
    }
    write(targets, line);
}

void ClaimFiles::prnt2(const QString& line)
{
    std::array<bool, 5> targets{};
    // A header goes to every file the mode has.
    for (int k = 1; k <= 4; ++k)
        targets[k] = has(k);
    write(targets, line);
}

void ClaimFiles::writeTo(int k, const QString& line)
{
    std::array<bool, 5> targets{};
    // A k outside 1 to 4 writes nothing and throws nothing.
    if (k >= 1 && k <= 4)
        targets[k] = true;
    write(targets, line);
}

void ClaimFiles::commit()
{
    // Every file is whole on the disk before the first one takes its final name.
    for (int k = 1; k <= 4; ++k) {
        QFile* f = m_files[k].get();
        if (!f)
            continue;
        const bool allowed = stepAllowed(FileStep::Write, m_names[k]);
        errno = 0;
        // A flush or sync failure throws before any rename, so the folder is untouched; the
        // unclosed files are left to discard.
        if (!allowed || !f->flush() || !syncToDisk(f->handle())) {
            if (allowed)
                noteFileFailure(*f, errno);
            qWarning("claim files: %s: %s", qPrintable(f->fileName()), qPrintable(f->errorString()));
            throw ClaimFileError(m_names[k], true, lastFailureCause());
        }
        f->close();
    }
    try {
        m_replacement->replace();
    } catch (const ReplaceFailure& e) {
        // An undo that failed is tried once more before the run says how the folder stands.
        const bool undone = e.undone || m_replacement->abandon();
        // When the undo failed, m_replacement stays set, so discard calls abandon again.
        if (undone)
            m_replacement.reset();
        throw ClaimFileError(QDir::toNativeSeparators(e.file), undone, e.cause, e.record);
    }
    // Emptied after success, so the destructor's discard finds nothing to take back from the
    // committed files.
    for (auto& f : m_files)
        f.reset();
    m_replacement.reset();
}

void ClaimFiles::discard()
{
    for (auto& f : m_files) {
        if (f)
            f->close();
        f.reset();
    }
    // The run's temporary files go and an unfinished replacement is undone (or left for the
    // next run or start when it cannot be), by the run's own record.
    if (m_replacement)
        m_replacement->abandon();
    m_replacement.reset();
}

}  // namespace claims
