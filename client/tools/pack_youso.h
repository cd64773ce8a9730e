#pragma once

#include <string>
#include <vector>

// Writes one pack from the element list of a battle script function: each
// element path (with '\' read as '/') is taken under `root` unless it holds
// the root already; effects bring the files they use; a missing element is
// left out with a debug line. Answers 1.
// The path an element is read from: the element with '\' read as '/', under
// `root` unless it holds the root already.
std::string YousoFullPath(const std::string& root, const std::string& element);

int MakeCCLM_fromYouso(const std::string& packName, const std::string& root,
                       const std::vector<std::string>& elements);
