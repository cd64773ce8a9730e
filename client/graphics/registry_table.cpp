/*
 * Builds keys that are never empty, since the separator is added even between two empty names;
 * CRegistryTable can thus reserve the empty key for free slots.
 */
#include "graphics/registry_table.h"

std::string MakeRegistryKey(const char* file, const char* node)
{
    std::string key = file != nullptr ? file : "";
    key.push_back('\0');
    key.append(node != nullptr ? node : "");
    return key;
}
