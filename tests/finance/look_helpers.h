#pragma once
// Looking at a window: a picture of it when CLINIC_SHOT names a folder, and the layout check
// of every window under the program's look.

#include <QApplication>
#include <QDir>
#include <QtTest>

#include "layout_check.h"
#include "platform/look.h"

namespace finance_test {

inline void lookAt(QWidget* w, const QString& name)
{
    // The program's own look: right to left, the Persian fonts.
    platform::applyPersianLook(*qApp);
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("CLINIC_SHOT");
    if (!folder.isEmpty())
        QVERIFY(w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    QVERIFY2(layout::faults(w).isEmpty(), qPrintable(layout::report(w)));
}

}  // namespace finance_test
