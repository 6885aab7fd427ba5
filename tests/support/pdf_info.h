#pragma once
// A PDF as a reader opens it: poppler's pdfinfo reads the file whole (its trailer and every
// page), so a truncated file fails here even when its pages' starts are in it.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// The pages of `pdf` as pdfinfo reads them; -1 when it cannot open the file, -2 when pdfinfo
// is not installed.
inline int pdfInfoPages(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return -2;
    QProcess p;
    p.start(tool, {pdf});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A damaged file may still open after a repair: pdfinfo says so on its error output.
    if (!p.readAllStandardError().trimmed().isEmpty())
        return -1;
    const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
