// The prescription window's Save (F2) and Delete (F5). They come with the validation and the
// all-or-nothing store of the prescription; until then the keys do nothing.

#include "inp_khedmat.h"

void inp_khedmat::Command14_Click() {}

void inp_khedmat::Command13_Click() {}
