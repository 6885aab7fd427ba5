/*
 * A pass-through SQLite VFS is layered over the default one and registered as the new default, so
 * it can inject disk faults picked by a global switch. Each open file is one block: the layer's
 * File header followed by the base VFS's own file object, which is why szOsFile adds the two
 * sizes. xOpen opens the base file into the trailing space and gives the header the layer's method
 * table, and every I/O method forwards to the base file's methods. g_fault is read on each read,
 * write and shared-memory lock, so a test can switch faults between statements. xSleep is
 * shortened by g_waitFactor. install must run before any connection opens.
 */
#include "fault_vfs.h"

#include <sqlite3.h>
#include <atomic>
#include <cstring>

namespace fault_vfs {

namespace {

// Atomic, so a fault set on one thread is seen by connections working on another.
std::atomic<Fault> g_fault{Fault::None};
// Divisor for xSleep; setWaitFactor never stores less than 1, so the division cannot be by zero.
std::atomic<int> g_waitFactor{1};
// The VFS that was the default at install; null means the layer is not installed yet, which is
// what makes install run only once.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// A file of the layer: the base file's object follows this header in the same block.
struct File {
    sqlite3_file base;  // pMethods points at the layer's methods
    int flags;          // SQLITE_OPEN_MAIN_DB, _WAL, ... as opened
    // this + 1 is the first byte past the header, where the base VFS's file object was opened.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
// Main database, WAL and main journal files; temporary files are left out, so DiskFull still lets
// them be written.
bool isDatabase(int flags) { return flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL); }

int xClose(sqlite3_file* f)
{
    // The base file's methods may be null when the base open failed, and then there is nothing to
    // close.
    const int rc = of(f)->real()->pMethods ? of(f)->real()->pMethods->xClose(of(f)->real()) : SQLITE_OK;
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    const int rc = of(f)->real()->pMethods->xRead(of(f)->real(), buf, amount, offset);
    // A whole page after the first, read from the database file itself: its b-tree header
    // comes back as nonsense (a page type no b-tree page has), as from a bad sector.
    if (rc == SQLITE_OK && g_fault == Fault::Damaged && (of(f)->flags & SQLITE_OPEN_MAIN_DB) && offset > 0 &&
        amount >= 512)
        std::memset(buf, 0x7f, 8);
    return rc;
}

// Under DiskFull the write is refused before it reaches the base file, so nothing on disk changes.
int xWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    if (g_fault == Fault::DiskFull && isDatabase(of(f)->flags))
        return SQLITE_FULL;
    return of(f)->real()->pMethods->xWrite(of(f)->real(), buf, amount, offset);
}

// The methods from here to xShmUnmap forward to the base file unchanged.
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return of(f)->real()->pMethods->xTruncate(of(f)->real(), size); }
int xSync(sqlite3_file* f, int flags) { return of(f)->real()->pMethods->xSync(of(f)->real(), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return of(f)->real()->pMethods->xFileSize(of(f)->real(), size); }
int xLock(sqlite3_file* f, int l) { return of(f)->real()->pMethods->xLock(of(f)->real(), l); }
int xUnlock(sqlite3_file* f, int l) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), l); }
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
}
int xSectorSize(sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); }
int xDeviceCharacteristics(sqlite3_file* f)
{
    return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return of(f)->real()->pMethods->xShmMap(of(f)->real(), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    // The log's write lock (slot 0) is where a connection to a read-only file is refused.
    if (g_fault == Fault::ReadOnly && offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE))
        return SQLITE_READONLY;
    return of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p)
{
    // No memory-mapped reads: every page goes through xRead.
    *p = nullptr;
    (void)f;
    (void)offset;
    (void)amount;
    return SQLITE_OK;
}
// xFetch never hands out memory, so there is nothing to release.
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 tells SQLite that the shared-memory and fetch methods are present; the entries must
// follow the field order of sqlite3_io_methods.
const sqlite3_io_methods g_methods = {3,         xClose,       xRead,       xWrite,          xTruncate,
                                      xSync,     xFileSize,    xLock,       xUnlock,         xCheckReservedLock,
                                      xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                      xShmBarrier, xShmUnmap,  xFetch,      xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = of(f);
    // The flags are kept so xRead, xWrite and isDatabase can tell which kind of file this is.
    file->flags = flags;
    // Cleared first and set only if the base open gave its file methods; SQLite calls xClose
    // whenever pMethods is set, even after a failed open.
    file->base.pMethods = nullptr;
    int out = 0;
    const int rc = g_base->xOpen(g_base, name, file->real(), flags, &out);
    if (outFlags)
        *outFlags = out;
    if (file->real()->pMethods)
        file->base.pMethods = &g_methods;
    return rc;
}

// The file-system calls below forward to the base VFS unchanged.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_base->xFullPathname(g_base, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void xDlError(sqlite3_vfs*, int n, char* msg) { g_base->xDlError(g_base, n, msg); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_base->xDlSym(g_base, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int xSleep(sqlite3_vfs*, int micro)
{
    // The busy wait counts the time it asked for, not the time that passed.
    g_base->xSleep(g_base, micro / g_waitFactor);
    // With a factor of 10, a 100000 µs wait sleeps 10000 µs but reports 100000, so a 5 s busy
    // timeout runs out in about 0.5 s.
    return micro;
}
int xCurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_base->xCurrentTimeInt64(g_base, t); }

}  // namespace

void install()
{
    if (g_base)
        return;
    // Read before the layer registers itself; once the layer is the default, a null name would
    // find the layer itself.
    g_base = sqlite3_vfs_find(nullptr);
    // Clearing leaves every method not set below null.
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 adds xCurrentTimeInt64; the later system-call methods stay unset.
    g_vfs.iVersion = 2;
    // Each file needs room for the header plus the base VFS's own file object.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = "fault";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 1 makes this the default VFS for connections that name none.
    sqlite3_vfs_register(&g_vfs, 1);
}

void set(Fault fault) { g_fault = fault; }
Fault current() { return g_fault; }
// A factor of zero or below is stored as 1, which is real time.
void setWaitFactor(int factor) { g_waitFactor = factor > 0 ? factor : 1; }

}  // namespace fault_vfs
