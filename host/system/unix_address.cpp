/*
 * Builds a UNIX socket address, refusing a path that leaves no room in sun_path for its
 * terminator.
 */
#include "host/system/unix_address.h"

#include <sys/socket.h>

#include <cstring>

bool HostUnixAddress(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}
