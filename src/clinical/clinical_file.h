#pragma once
// A patient's clinical file as the window holds it, and how it is stored: one s_files row
// keyed by the patient (sick_files = sick.s_autocode), the plan rows (sick_treat_plan) and
// the document rows (fileofsick). The window works in its own words (titles, pain words,
// ticks); this store turns them into codes and back.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "common/database.h"

namespace clinical {

// How a field of s_files is held on the window.
enum class FieldKind {
    Mark,        // body-chart mark: bool, stored 1/0, only 1 reads as set
    Text,        // text box: stored exactly as typed, Null reads as ""
    YesNo,       // check box: bool
    Quality,     // pain-quality title, stored as its qualityofpain code (0 for none)
    Pain,        // one of the PainCodes words, stored as its number (0 for none)
    Intensity,   // slider position 0-10
    PatientKey,  // the patient key held by the label bimar
};

struct FileField {
    QString field;    // column of s_files
    FieldKind kind;
    QString control;  // object name of the window's control
    int mark = -1;    // for marks: the index of the body-chart mark
};

// Every field of s_files in column order, with the control that shows it.
const QList<FileField>& fileFields();

// The pain combos' words: code n is word n (counting from 1); 0 means none chosen.
QStringList painWords(const QString& field);
// The number of the word the text equals as a title (clinic::titleKey: case counts; blanks
// and format characters at its ends do not), else 0.
int painCode(const QString& field, const QString& text);
// The word of a stored code; "" for 0, Null or any code without a word.
QString painWord(const QString& field, const QVariant& code);

// The window's content: values by field name, in window terms (Mark/YesNo bool, Text and
// Quality and Pain QString, Intensity int; PatientKey is not held here), the plan titles and
// the document paths in list order.
struct ClinicalFile {
    QVariantMap values;
    QStringList plans;
    QStringList documents;
    // The patient key the stored row holds (invalid for a file not read from the database).
    QVariant patientKey;

    // The state of a window that shows no file: marks and ticks clear, texts empty, slider 0.
    static ClinicalFile empty();
};

// The number a patient key text stands for (the leading number of the trimmed text).
QVariant patientNumber(const QString& key);

class ClinicalFileStore {
public:
    explicit ClinicalFileStore(clinic::Connection& connection) : m_conn(connection) {}

    // Titles in the order the window lists them (by title).
    QStringList planTitles();
    QStringList qualityTitles();

    // Code of the first row (in title order) whose trimmed title equals the trimmed text,
    // case and the yeh/kaf letter forms aside; 0 when none.
    qint64 planCode(const QString& title);
    qint64 qualityCode(const QString& title);
    // Title of the first row (in title order) holding the code; empty when none.
    std::optional<QString> planTitle(const QVariant& code);
    QString qualityTitle(const QVariant& code);

    // The stored file of the patient (its first row), or nothing when there is none.
    std::optional<ClinicalFile> load(const QString& patientKey);

    // Writes the file row (edits the patient's first row or adds one), then replaces the
    // patient's plan rows and document rows, all in one transaction: on failure nothing
    // has changed and DbError is thrown.
    void save(const QString& patientKey, const ClinicalFile& file);

private:
    qint64 codeOf(const QString& table, const QString& titleField, const QString& title);
    clinic::Connection& m_conn;
};

}  // namespace clinical
