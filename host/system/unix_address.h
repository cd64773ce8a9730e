#pragma once

#include <sys/un.h>

#include <string>

// Fills `address` for the UNIX socket at `path`; false when the path is
// empty or too long for a socket address.
bool HostUnixAddress(const std::string& path, sockaddr_un* address);
