#pragma once
// Stands for the Persian calendar control: a month view on the Persian solar calendar whose
// selected date is held as text. The text is set as YY/MM/DD (a two-digit year below 50 is
// 14YY, any other 13YY) or YYYY/MM/DD, and always reads back as YYYY/MM/DD with a four-digit
// year. DayPicked is raised when the user picks another day (mouse or keyboard); a date set
// from code raises nothing.

#include <QCalendarWidget>
#include <QString>

namespace platform {

class MBCalendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(QString SelectedDateText READ SelectedDateText WRITE setSelectedDateText)
public:
    explicit MBCalendar(QWidget *parent = nullptr);

    // YYYY/MM/DD of the selected day.
    QString SelectedDateText() const;
    // Accepts YY/MM/DD or YYYY/MM/DD (Persian and Arabic-Indic digits read as digits); false,
    // and the selection unchanged, for text that names no day of the Persian calendar.
    bool setSelectedDateText(const QString &text);

    // The Gregorian day that a Persian date text names; invalid for text that names none.
    static QDate dateOf(const QString &text);

signals:
    void DayPicked();

private:
    bool m_settingFromCode = false;
};

} // namespace platform
