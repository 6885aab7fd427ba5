/*
 * Declares the Social Security statement as a booklet statement window, giving one template for
 * both prints and a false last flag. The designer's controls are handed over after setupUi.
 */
#include "rep_sending_tamin.h"

#include "ui_rep_sending_tamin.h"

rep_sending_tamin::rep_sending_tamin(QWidget* parent)
    : BookletStatementWindow({statement::Kind::SocialSecurity, QStringLiteral("تامين اجتماعي"), QString::fromUtf8(kLayout2),
                              QStringLiteral("rep_tamin.rpt"), QStringLiteral("rep_tamin.rpt"), false},
                             parent),
      ui(std::make_unique<Ui::rep_sending_tamin>())
{
    ui->setupUi(this);
    takeControls(*ui);
}

rep_sending_tamin::~rep_sending_tamin() = default;
