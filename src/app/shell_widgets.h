#pragma once
// Small parts shared by the login and the main window: the logo and clickable labels.

#include <QPixmap>
#include <functional>

class QWidget;

namespace ShellWidgets {

// The program's emblem, drawn (no image file ships with the program).
QPixmap logo(int side);

// Runs `handler` when `widget` is clicked with the left button (labels have no click of
// their own). The filter belongs to the widget.
void onClick(QWidget* widget, std::function<void()> handler);

}  // namespace ShellWidgets
