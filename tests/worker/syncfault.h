#ifndef TESTS_WORKER_SYNCFAULT_H
#define TESTS_WORKER_SYNCFAULT_H

// While one lives, fsync and fdatasync fail with `error` (EIO, ENOSPC), as on a disk that
// refuses the final flush after every byte was written. The two functions are defined in the
// test program itself, so they stand in front of the C library's for the program's own code
// and for Qt's. Not thread-safe to construct; the calls themselves may come from any thread.
class SyncFault
{
public:
    explicit SyncFault(int error);
    ~SyncFault();
    SyncFault(const SyncFault &) = delete;
    SyncFault &operator=(const SyncFault &) = delete;

    // Syncs refused since this one was made.
    int refused() const;
};

#endif
