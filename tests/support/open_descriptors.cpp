#include "support/open_descriptors.h"

#include <filesystem>

int OpenDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    // The directory stream of the listing is one of them.
    return count - 1;
}
