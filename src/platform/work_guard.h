#pragma once
// Work that lets events through while it runs (a progress box repaints the windows) must not
// have its windows close under it. While a WorkGuard lives, a close sent to a window that stood
// when the work began (by a window manager, a log-out, the user) waits; it reaches the window
// once the last guard has gone, from the event loop. Windows made during the work (the
// progress box, a message, the print dialog) close as ever.

namespace platform {

class WorkGuard {
public:
    WorkGuard();
    ~WorkGuard();
    WorkGuard(const WorkGuard &) = delete;
    WorkGuard &operator=(const WorkGuard &) = delete;

    // True while some work holds the windows' closes.
    static bool running();
};

} // namespace platform
