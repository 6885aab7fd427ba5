#pragma once
// The unmerged claim export window: the insurer, the fund (Medical Services), the period
// (typed, or a month and a year) and the folder of an insurer's claim files, with one claim
// line per stored service row. No menu entry opens it.

#include <QLabel>
#include <memory>

#include "export/claim_export_window.h"

namespace Ui {
class sending;
}

class sending : public ClaimExportWindow {
    Q_OBJECT
public:
    explicit sending(QWidget* parent = nullptr);
    ~sending() override;

    QLabel* Label5;

protected:
    void showInitialInsurer() override;
    void completeInput(claims::ClaimRunInput& input) const override;

private:
    std::unique_ptr<Ui::sending> ui;
};
