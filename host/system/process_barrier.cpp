/*
 * Wraps the membarrier system call; the availability check also registers the process, which the
 * expedited command needs.
 */
#include "host/system/process_barrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long Membarrier(int command)
{
    return syscall(__NR_membarrier, command, 0, 0);
}

} // namespace

bool HostHeavyBarrierAvailable()
{
    static const bool available = [] {
        long commands = Membarrier(MEMBARRIER_CMD_QUERY);
        // A negative answer is a failed call and must not be read as a command mask.
        return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
               Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
    }();
    return available;
}

void HostHeavyBarrier()
{
    Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED);
}
