#pragma once
// The claim export window: the insurer, the fund, the period (typed, or a month and a year),
// the merge choice and the folder of an insurer's claim files, and the run's progress.

#include <QLabel>
#include <QRadioButton>
#include <memory>

#include "export/claim_export_window.h"

namespace Ui {
class sendingall;
}

class sendingall : public ClaimExportWindow {
    Q_OBJECT
public:
    explicit sendingall(QWidget* parent = nullptr);
    ~sendingall() override;

    QRadioButton* Option1;  // merge like services of the same region
    QRadioButton* Option2;  // merge like services of any region
    QLabel* Label8;
    QLabel* Label9;

protected:
    void showInitialInsurer() override;
    void completeInput(claims::ClaimRunInput& input) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::sendingall> ui;
};
