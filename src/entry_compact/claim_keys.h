#pragma once
// The compact claim window's key map, without widgets: where Enter, Down and Left (forward)
// and Up and Right (back) send the focus from each box, in the window's own order.

#include <QList>

#include "entry/field_keys.h"

namespace compact {

const QList<entry::KeyRoute>& keyRoutes();

}  // namespace compact
