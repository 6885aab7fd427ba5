/*
 * Declares the Armed Forces statement as a booklet statement window, giving its kind, insurer
 * title, layout, two templates and a true flag. The designer's controls are handed over after
 * setupUi.
 */
#include "rep_sending_nm.h"

#include "ui_rep_sending_nm.h"

rep_sending_nm::rep_sending_nm(QWidget* parent)
    : BookletStatementWindow({statement::Kind::ArmedForces, QStringLiteral("نيروهاي مسلح"), QString::fromUtf8(kLayout1),
                              QStringLiteral("rep_mosalah.rpt"), QStringLiteral("rep_mosalah2.rpt"), true},
                             parent),
      ui(std::make_unique<Ui::rep_sending_nm>())
{
    ui->setupUi(this);
    takeControls(*ui);
}

rep_sending_nm::~rep_sending_nm() = default;
