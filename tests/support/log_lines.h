#pragma once

#include <string>
#include <vector>

// Checks on a captured log.

// Whether `lines` appear in `log` in this order, each after the one before;
// when not, *missing names the first that does not.
bool InOrder(const std::string& log, const std::vector<std::string>& lines, std::string* missing);

// How often `text` appears in `log`.
size_t CountOf(const std::string& log, const std::string& text);
