#pragma once

// How many file descriptors the process holds open (the entries of
// /proc/self/fd, the one the count itself reads excluded).
int OpenDescriptorCount();
