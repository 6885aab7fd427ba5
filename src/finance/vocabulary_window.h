#pragma once
// The expense vocabularies' window: one window over one of three small tables (staff,
// places of spending, kinds of expense), the table, its fields and the captions given as
// data. kelerk, mahhaz and haz are its three instances, each a window of its own name so
// that each is shown, loaded and closed on its own.

#include <array>

#include "refdata/reference_table_window.h"

namespace Ui {
class VocabularyWindow;
}

namespace finance {

// What differs between the three windows.
struct Vocabulary {
    QString table;
    QString keyField;
    QString codeField;
    QString titleField;
    QString heading;       // Label9 (the window itself has no caption)
    QString codeCaption;   // lable8(1)
    QString titleCaption;  // lable8(0)
};

const Vocabulary& staffVocabulary();   // kelerk: karkonan
const Vocabulary& placeVocabulary();   // mahhaz: hazin_mahal
const Vocabulary& kindVocabulary();    // haz: hazinehha

}  // namespace finance

class VocabularyWindow : public ReferenceTableWindow {
    Q_OBJECT
public:
    VocabularyWindow(const finance::Vocabulary& vocabulary, QWidget* parent);
    ~VocabularyWindow() override;

    // Code box, title box, hidden key box.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Textbox2 = nullptr;
    QLineEdit* Textbox1 = nullptr;
    // The search button: no action.
    QPushButton* Command15 = nullptr;
    QLabel* Label9 = nullptr;
    // lable8[1] names the code box, lable8[0] the title box.
    std::array<QLabel*, 2> lable8{};

    void Textbox2_Change() { titleBoxChanged(); }
    void Textbox2_LostFocus() { titleBoxLostFocus(); }

private:
    std::unique_ptr<Ui::VocabularyWindow> ui;
};

// Staff of the clinic (karkonan; the expense register's tavasot codes).
class kelerk : public VocabularyWindow {
    Q_OBJECT
public:
    explicit kelerk(QWidget* parent = nullptr) : VocabularyWindow(finance::staffVocabulary(), parent)
    {
        setObjectName(QStringLiteral("kelerk"));
    }
};

// Places of spending (hazin_mahal; the expense register's mahal codes).
class mahhaz : public VocabularyWindow {
    Q_OBJECT
public:
    explicit mahhaz(QWidget* parent = nullptr) : VocabularyWindow(finance::placeVocabulary(), parent)
    {
        setObjectName(QStringLiteral("mahhaz"));
    }
};

// Kinds of expense (hazinehha; the expense register's haz_code codes).
class haz : public VocabularyWindow {
    Q_OBJECT
public:
    explicit haz(QWidget* parent = nullptr) : VocabularyWindow(finance::kindVocabulary(), parent)
    {
        setObjectName(QStringLiteral("haz"));
    }
};
