#pragma once
// Runs the registered benchmarks and then prints, for each pair, how many times slower our
// layer is than the bare SQLite query reading the same rows, measured in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/database.h"
#include "synthetic_clinic.h"

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// pairs: (ours, bare) benchmark names.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-40s %-40s %s\n", "ours", "bare SQLite", "ratio");
    for (const auto& [ours, bare] : pairs) {
        const auto a = reporter.times.find(ours);
        const auto b = reporter.times.find(bare);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
            continue;
        std::printf("%-40s %-40s %.2fx\n", ours.c_str(), bare.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}

// The engine's own handle of a connection, for the bare statements.
inline sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

inline int prepare(sqlite3* db, const std::string& sql, int bytes, sqlite3_stmt** st, const char** tail);

// One bare statement, prepared once and run again with new values.
struct Statement {
    Statement(sqlite3* db, const std::string& sql) { prepare(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* reset()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    // Steps through every row, reading each column as the window would.
    int drain()
    {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        }
        return n;
    }
    sqlite3_stmt* st = nullptr;
};

// Bare statements by their text, each prepared once (its plan printed) and reset with its
// values cleared on each use: a baseline prepares nothing inside the timed loop.
class Statements {
public:
    explicit Statements(sqlite3* db) : m_db(db) {}
    ~Statements()
    {
        for (auto& [sql, st] : m_statements)
            sqlite3_finalize(st);
    }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;
    sqlite3_stmt* operator()(const std::string& sql)
    {
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        prepare(m_db, sql, -1, &st, nullptr);
        m_statements[sql] = st;
        return st;
    }

private:
    sqlite3* m_db;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// Every column of the current row read as text.
inline void readRow(sqlite3_stmt* st)
{
    for (int col = 0; col < sqlite3_column_count(st); ++col)
        benchmark::DoNotOptimize(sqlite3_column_text(st, col));
}

// Prints EXPLAIN QUERY PLAN of a bare statement once per statement text, so a run shows
// which index each baseline uses (a baseline is the fastest bare query for the same rows,
// through the program's indexes).
inline void printPlan(sqlite3* db, const std::string& sql)
{
    static std::vector<std::string> shown;
    for (const std::string& s : shown)
        if (s == sql)
            return;
    shown.push_back(sql);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plan of %s: %s\n", sql.c_str(), sqlite3_errmsg(db));
        return;
    }
    std::fprintf(stderr, "plan of %s\n", sql.c_str());
    while (sqlite3_step(st) == SQLITE_ROW)
        std::fprintf(stderr, "    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// sqlite3_prepare_v2 that first prints the statement's plan (once per text), so every
// baseline's use of the program's indexes shows in the run's output.
inline int prepare(sqlite3* db, const std::string& sql, int bytes, sqlite3_stmt** st, const char** tail)
{
    printPlan(db, sql);
    return sqlite3_prepare_v2(db, sql.c_str(), bytes, st, tail);
}

// A lookup that found nothing is not timed: the benchmark stops with `message`. Returns
// whether it found what it looked for.
inline bool lookupFound(benchmark::State& state, bool found, const QString& message)
{
    if (!found)
        state.SkipWithError(qPrintable(message));
    return found;
}

}  // namespace bench
