#include "window_catalog.h"

#include <QHash>

// One line per window: its name and how to show it.
static const QHash<QString, WindowCatalog::Opener>& openers()
{
    static const QHash<QString, WindowCatalog::Opener> table{
    };
    return table;
}

bool WindowCatalog::has(const QString& name) { return openers().contains(name); }

bool WindowCatalog::open(const QString& name)
{
    const auto it = openers().constFind(name);
    if (it == openers().constEnd())
        return false;
    it.value()();
    return true;
}
