/*
 * Checks reading a whole file under a lower and an upper size bound, by running a table of files
 * through one call. Both bounds are inclusive, and size and file type must be settled before any
 * long read or blocking open, which the huge file and the pipe would expose. Refusals leave the
 * output empty.
 */
#include "host/fs/host_read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_root.h"

namespace {

class HostReadFileTest : public TempRootTest {};

TEST_F(HostReadFileTest, AFileIsReadWholeWithinItsBoundsAndRefusedUnreadOutside)
{
    WriteFile("data/four.bin", "abcd");
    WriteFile("data/Mixed.BIN", "xy");
    WriteFile("data/empty.bin", "");
    std::filesystem::create_directories(m_root + "/data/folder.bin");
    // A sparse file of a terabyte: reading it would take hours.
    WriteFile("data/huge.bin", "");
    // 2^40 bytes; resizing sets the length without writing the data.
    std::filesystem::resize_file(m_root + "/data/huge.bin", uint64_t{1} << 40);
    // A named pipe nobody writes to: opening it to read would wait forever.
    ASSERT_EQ(::mkfifo((m_root + "/data/pipe.bin").c_str(), 0600), 0);
    struct Case {
        const char* path;
        uint64_t limit;
        uint64_t minimum;
        HostReadResult result;
        std::string bytes;
    };
    // For the four-byte file, limit 4 reads and limit 3 is too large; minimum 4 reads and minimum
    // 5 is too small. A folder or a pipe exists, so it is kFailed, not kMissing.
    const Case cases[] = {
        {"data/four.bin", 4, 0, HostReadResult::kRead, "abcd"},
        {"data/four.bin", 3, 0, HostReadResult::kTooLarge, ""},
        {"data/four.bin", 4, 4, HostReadResult::kRead, "abcd"},
        {"data/four.bin", 9, 5, HostReadResult::kTooSmall, ""},
        {"data/mixed.bin", 2, 0, HostReadResult::kRead, "xy"},
        {"data/empty.bin", 0, 0, HostReadResult::kRead, ""},
        {"data/empty.bin", 9, 1, HostReadResult::kTooSmall, ""},
        {"data/none.bin", 9, 0, HostReadResult::kMissing, ""},
        {"data/folder.bin", 9, 0, HostReadResult::kFailed, ""},
        {"data/pipe.bin", 9, 0, HostReadResult::kFailed, ""},
        {"data/huge.bin", 1u << 20, 0, HostReadResult::kTooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.minimum) + " to " +
                     std::to_string(c.limit));
        // Old bytes in the output show that a refusal clears it.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_EQ(HostReadWholeFile(c.path, c.limit, &out, c.minimum), c.result);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
}

} // namespace
