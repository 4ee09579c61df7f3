/*
 * Stands in for fsync and fdatasync: while a SyncFault holds a nonzero error, each call is counted
 * and fails with it; otherwise it goes straight to the kernel.
 */
#include "syncfault.h"

#include <atomic>
#include <cerrno>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> failWith{0};
std::atomic<int> refusedSyncs{0};

int syncOrRefuse(long call, int fd)
{
    const int error = failWith.load();
    if (error == 0)
        return int(::syscall(call, fd));
    ++refusedSyncs;
    errno = error;
    return -1;
}

} // namespace

extern "C" int fsync(int fd)
{
    return syncOrRefuse(SYS_fsync, fd);
}

extern "C" int fdatasync(int fd)
{
    return syncOrRefuse(SYS_fdatasync, fd);
}

SyncFault::SyncFault(int error)
{
    refusedSyncs = 0;
    failWith = error;
}

SyncFault::~SyncFault()
{
    failWith = 0;
}

int SyncFault::refused() const
{
    return refusedSyncs.load();
}
