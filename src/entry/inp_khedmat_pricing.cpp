// The prescription window's pricing hooks: every change of the region count, the session
// count or a K total reprices; the insurer's share follows the government price. The pricing
// rules themselves come with the pricing function.

#include <QLineEdit>

#include "inp_khedmat.h"

void inp_khedmat::mohaseb() {}

void inp_khedmat::Text21_Change() {}

void inp_khedmat::Text25_Change() { mohaseb(); }

void inp_khedmat::Text26_Change() { mohaseb(); }

void inp_khedmat::KBox_Change(QLineEdit* box)
{
    Q_UNUSED(box);
    mohaseb();
}
