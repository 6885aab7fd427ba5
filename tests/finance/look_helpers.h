#pragma once
// Looking at a window: a picture of it when CLINIC_SHOT names a folder, and a check that
// every named control lies inside the window with room for its text.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QtTest>

#include "platform/look.h"

namespace finance_test {

inline void lookAt(QWidget* w, const QString& name)
{
    // The program's own look: right to left, the Persian fonts.
    platform::applyPersianLook(*qApp);
    QCoreApplication::processEvents();
    w->adjustSize();
    w->resize(w->size().expandedTo(w->minimumSizeHint()));
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("CLINIC_SHOT");
    if (!folder.isEmpty())
        QVERIFY(w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
        QVERIFY2(w->rect().contains(r), qPrintable(child->objectName()));
        if (auto* label = qobject_cast<QLabel*>(child))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        if (auto* button = qobject_cast<QPushButton*>(child))
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 6,
                     qPrintable(button->objectName()));
    }
}

}  // namespace finance_test
