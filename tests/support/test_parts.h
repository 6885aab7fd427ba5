#pragma once
// A long table of cases run as several ctest tests at once: CMake gives each its part in
// CLINIC_TEST_PART ("k/n", k from 1), and the table adds to part k its rows k-1, k-1+n, ...
// so that every row runs in one part, whatever rows the table has. Run by hand (no
// CLINIC_TEST_PART), a test adds every row.

#include <QByteArray>
#include <QtGlobal>

namespace test_parts {

// Whether the table's row `row` (from 0, counting every row of the table) runs here.
inline bool inThisPart(int row)
{
    const QByteArray part = qgetenv("CLINIC_TEST_PART");
    if (part.isEmpty())
        return true;
    const QList<QByteArray> kn = part.split('/');
    bool okK = false, okN = false;
    const int k = kn.value(0).toInt(&okK), n = kn.size() == 2 ? kn.at(1).toInt(&okN) : 0;
    if (!okK || !okN || n < 1 || k < 1 || k > n)
        qFatal("CLINIC_TEST_PART is \"%s\": give k/n, 1 <= k <= n", part.constData());
    return row % n == k - 1;
}

}  // namespace test_parts
