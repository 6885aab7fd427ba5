#pragma once
// Damaging a database file the way a bad disk does: one page of a table unreadable, so that a
// read stepping through the table fails part way.

#include <QFile>
#include <QtGlobal>

namespace test_damage {

// Wipes the header of the page that holds `marker` (text stored in one row; every page that
// holds a copy of it, should an old copy be left in a page's free space); the rows on pages
// before it still read. Every connection to the file must be closed first, so that the row is
// in the file itself and not in its log. False when the marker is not found.
inline bool damagePageHolding(const QString& file, const QByteArray& marker)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = f.readAll();
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    bool found = false;
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        const qsizetype page = at / pageSize;
        if (page == 0)
            continue;
        // A page type byte no b-tree page has, and a nonsense cell count.
        f.seek(page * pageSize);
        f.write(QByteArray(8, '\x7f'));
        found = true;
    }
    f.close();
    return found;
}

}  // namespace test_damage
