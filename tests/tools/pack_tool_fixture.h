#pragma once

#include <string>
#include <vector>

#include "support/file_system_test.h"
#include "system/cclm_format.h"
#include "tools/pack_list.h"

// A data tree under "data" in a temp root, the file system started and the
// tool's state as a run starts it (no resident or scenario checks, no sound
// table), with the data root writable for the packs.
class PackToolTest : public FileSystemTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The keys of a list, in order.
    static std::vector<std::string> Keys(const CPackList& list);
    // The directory of a pack file on disk (empty when it does not read).
    std::vector<stCCLmEntry> PackDirectory(const std::string& relative) const;
    // An entry of a pack read back through the file layer's pack reader.
    std::string PackEntry(const std::string& pack, const std::string& key);
};
