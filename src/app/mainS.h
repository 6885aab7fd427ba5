#pragma once
// The main window: date header, the clinic's blinking name, the quote strip, and the menu bar
// and toolbar from which every top-level window is opened (mainS_toolbar.cpp). It stays
// loaded until the program ends.

#include <QColor>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

#include "app/quote_ticker.h"
#include "app/window_catalog.h"
#include "platform/forms.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace clinic {
class Connection;
class Recordset;
}  // namespace clinic

class mainS : public platform::Window {
    Q_OBJECT
public:
    mainS();
    ~mainS() override;

    void Form_Load() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // Public procedures.
    void xpb2();       // hides every sub-button and connector line of the toolbar
    void seljomle();   // draws the next sentence of the quote strip

    // Header and strip.
    void Timer1_Timer();    // quote ticker, every 200 ms
    void Timer2_Timer();    // clinic-name blink, every 500 ms
    void Command1_Click();  // collapse / expand the quote strip
    void Label13_Click();   // about
    void Label14_Click();   // exit: ends the program at once
    void Label18_Click();   // minimise
    void Picture1_Click();  // the organisation's web page

    // Category buttons of the toolbar (the digit keys 1..7 run the first seven).
    void XPButton1_Click();
    void XPButton2_Click();
    void XPButton3_Click();
    void XPButton22_Click();
    void XPButton16_Click();
    void XPButton4_Click();
    void XPButton5_Click();
    void XPButton19_Click();
    void XPButton12_Click();  // adds the update row beside its own

    // Menu items and sub-buttons that open a window, by their object name (for example
    // "MENU2_2" or "XPButton15") -> the catalog name of the window they open.
    static const QHash<QString, QString>& entryWindows();
    // Opens the window of an entry; false when that window is not built yet.
    bool openEntry(const QString& control);

    static QString WeekdayName(const QDate& date);

    // Heights of the window with the quote strip cut off and shown.
    static constexpr int CollapsedHeight = 520;
    static constexpr int ExpandedHeight = 590;
    static inline const QColor ClinicNameColour{164, 189, 142};
    static inline const QColor ClinicNameBlink{255, 255, 0};

    // How entries reach the window catalog; tests point these at a recorder before the load.
    static inline std::function<bool(const QString&)> hasWindow = &WindowCatalog::has;
    static inline std::function<bool(const QString&)> openWindow = &WindowCatalog::open;
    // Monotonic milliseconds and the random draw in [0, 1) of the ticker; tests replace them.
    std::function<qint64()> clockMs;
    std::function<double()> random;

    QuoteTicker ticker;
    int lastDrawn = 0;
    int drawLimit = 0;   // largest sentence number of sokhanan

    QMenuBar* menuBar;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label13, *Label14, *Label17, *Label18;
    QLabel *Label7, *Label8, *Label9, *Label10, *Label11, *Label12, *Label15;
    QLabel* Picture1;
    QLabel* sokhan;
    QPushButton* Command1;
    QTimer* Timer1;
    QTimer* Timer2;
    QPushButton *XPButton1, *XPButton2, *XPButton3, *XPButton22, *XPButton16, *XPButton4,
        *XPButton5, *XPButton19;

    QPushButton* button(const QString& name) const;
    QAction* action(const QString& name) const;
    QFrame* line(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void wireToolbar();
    void enableEntries();
    void showRow(const QStringList& buttons, const QStringList& lines, QPushButton* focus = nullptr);

    std::unique_ptr<clinic::Connection> m_db;
    std::unique_ptr<clinic::Recordset> m_sentences;
    QElapsedTimer m_clock;
};
