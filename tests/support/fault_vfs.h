#pragma once
// A disk that fails on purpose: a file-system layer under every SQLite connection of the test
// program (installed as the default one), passing everything through until a test turns a
// fault on. Faults of the disk, not of the program: a full disk refuses writes, a damaged disk
// returns unreadable pages, a file opened without write permission refuses every write.

namespace fault_vfs {

enum class Fault {
    None,
    DiskFull,   // every write to a database file or its log fails with SQLITE_FULL
    Damaged,    // every page after the first read from a database file comes back unreadable
    ReadOnly,   // the file may not be written: a write is refused when it takes the write lock
};

// Installs the layer (once; later calls do nothing). Call before the first connection opens.
void install();
void set(Fault fault);
Fault current();

// The busy wait (a connection waiting for another one's lock) passes `factor` times faster than
// the wall clock: a wait "past the 5-second busy timeout" ends after 5 s / factor. 1 = real time.
void setWaitFactor(int factor);

// Sets a fault for the scope of the object, then back to none.
class Scoped {
public:
    explicit Scoped(Fault f) { set(f); }
    ~Scoped() { set(Fault::None); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

}  // namespace fault_vfs
