#pragma once
// The Armed Forces monthly statement (insurer 104): ordinary booklets and conscripts' ("وظيفه"); other kinds count nowhere; a negative count removes the row.

#include "reports/booklet_statement_window.h"

namespace Ui {
class rep_sending_nm;
}

class rep_sending_nm : public BookletStatementWindow {
    Q_OBJECT
public:
    explicit rep_sending_nm(QWidget* parent = nullptr);
    ~rep_sending_nm() override;

    // The booklet-word pair of this window.
    static QString bk_s2n(const QString& word) { return statement::mosalah_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::mosalah_n2s(code); }

private:
    std::unique_ptr<Ui::rep_sending_nm> ui;
};
