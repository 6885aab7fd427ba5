#pragma once
// The top-level windows that the menu, the toolbar and the quick-access window open, by the
// window's name. A name that is not listed belongs to a window not built yet: its entries are
// shown disabled.

#include <QString>
#include <functional>

namespace WindowCatalog {
using Opener = std::function<void()>;

bool has(const QString& name);
// Shows the window's single instance modeless (loading it first when needed); false when the
// name is not listed.
bool open(const QString& name);
}  // namespace WindowCatalog
