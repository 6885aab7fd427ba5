#pragma once
// The claim files of one export run: which files, their names, and where each line goes.
// Files are written under temporary names in the chosen folder and take their final names
// together at commit (claim_folder.h), so a stopped or killed run leaves the earlier files
// of the folder as they were.

#include <QFile>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "export/claim_folder.h"

namespace claims {

// The insurer whose claims go into four fund-group files, recognised by its exact title.
QString medicalServicesTitle();

// Box routing: the fund-group file (1 to 4) of a patient's fund code: 1 and 5 → 1, 2 and 6 → 2,
// 3 → 3, 4 → 4; 0 for 7, any other code or none.
int fundGroupOfBox(const QVariant& box);

// Name routing of a chosen fund name: "کارمندي" and "بيماران خاص" → 1, "خويش فرما" and
// "ايرانيان" → 2, "ساير اقشار" → 3, "روستايي" → 4, compared as titles (clinic::titleKey); 0 for
// any other text.
int fundFileOfName(const QString& fundName);

// The fund names in the order of their codes 1 to 7.
QStringList fundNames();

// The claim file's name of an insurer other than Medical Services: its trimmed file name
// and ".TXT". Empty when that name would not stay in the chosen folder (a path separator,
// "..") or is blank.
QString insurerFileName(const QVariant& filname);

// Empty when the folder exists and a file can be made in it; otherwise why not (and the
// system's cause of a file that could not be made).
QString folderProblem(const QString& folder, std::error_code* cause = nullptr);

enum class FileMode {
    OtherInsurer,  // file 1, named by the insurer's file name
    AllFunds,      // Medical Services: NOS1.TXT to NOS4.TXT as files 1 to 4
    OneFund,       // Medical Services, one chosen fund: its one fund-group file
};

// A line with a character that the claim files' code page cannot hold, or a control character.
struct UnwritableText : std::runtime_error {
    UnwritableText(const QString& line, int position);
    QString line;
    QChar character;
};

// A file that could not be made, written or put in place: its final name, and whether the
// folder holds its earlier files (false: the next run or start puts them back).
struct ClaimFileError : std::runtime_error {
    explicit ClaimFileError(const QString& file, bool folderAsBefore = true, std::error_code cause = {},
                            bool record = false);
    QString file;
    bool folderAsBefore = true;
    std::error_code cause;  // why, as far as the system said
    bool record = false;    // the run's record in the data folder was not written
};

class ClaimFiles {
public:
    // insurerFile: the name of file 1 for OtherInsurer; oneFundFile: the number (1 to 4) of
    // the file for OneFund.
    ClaimFiles(FileMode mode, const QString& folder, const QString& insurerFile = {},
               int oneFundFile = 0);
    ~ClaimFiles();  // anything not committed is removed

    FileMode mode() const { return m_mode; }
    // Final name and path of file k (1 to 4); empty for a file the mode does not have.
    QString name(int k) const;
    QString path(int k) const;
    bool has(int k) const { return !name(k).isEmpty(); }

    // Records the clerk chose to set aside: they go once this run's files stand (claim_folder.h).
    void setAsideAfterCommit(const QList<RecoveryProblem>& problems) { m_setAside = problems; }
    // Makes the temporary files; throws ClaimFileError.
    void open();
    // Final names of the files the mode writes, in file order.
    QStringList names() const;

    // The fund-group file that receives a block, and the patient's fund code: a block line
    // goes to a Medical Services file only while the two are equal.
    void setCurrentFileBox(int box) { m_currentFileBox = box; }
    int currentFileBox() const { return m_currentFileBox; }
    void setPatientFund(const QVariant& box);

    // A line of a prescription block.
    void prnt(const QString& line);
    // A header line.
    void prnt2(const QString& line);
    // A line for file k alone (the RC lines, "</Y>").
    void writeTo(int k, const QString& line);

    // The running sequence number of file k, raised by one.
    int nextSequence(int k) { return ++m_sequence.at(k); }

    // Syncs every file and gives them their final names together (replacing files of those
    // names); throws ClaimFileError, the folder then as before.
    void commit();
    // Closes and removes the temporary files.
    void discard();

    qint64 linesWritten() const { return m_lines; }

private:
    void write(const std::array<bool, 5>& targets, const QString& line);

    FileMode m_mode;
    QString m_folder;
    std::array<QString, 5> m_names;
    std::array<std::unique_ptr<QFile>, 5> m_files;
    std::array<int, 5> m_sequence{};
    int m_currentFileBox = 0;
    std::optional<double> m_patientFund;
    qint64 m_lines = 0;
    // The run's replacement: set while its record may name temporary files of this run.
    std::unique_ptr<FolderReplacement> m_replacement;
    QList<RecoveryProblem> m_setAside;
};

}  // namespace claims
