#pragma once
// The Social Security monthly statement (insurer 103): ordinary booklets and every other kind ("خاص"); a negative count prints as typed.

#include "reports/booklet_statement_window.h"

namespace Ui {
class rep_sending_tamin;
}

class rep_sending_tamin : public BookletStatementWindow {
    Q_OBJECT
public:
    explicit rep_sending_tamin(QWidget* parent = nullptr);
    ~rep_sending_tamin() override;

    // The booklet-word pair of this window.
    static QString bk_s2n(const QString& word) { return statement::tamin_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::tamin_n2s(code); }

private:
    std::unique_ptr<Ui::rep_sending_tamin> ui;
};
