#pragma once
// One switch for every platform stand-in that would otherwise block on the
// user or touch the desktop (message boxes, pickers, shell, display mode).
// It is on when set, and always on under the offscreen and minimal platforms,
// where nobody could answer a dialog.

namespace platform {

void setTestMode(bool on);
bool isTestMode();

} // namespace platform
