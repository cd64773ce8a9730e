/*
 * Clears the pack tool's globals around each test and reads finished packs back, either by parsing
 * the directory from the raw bytes or by registering the pack in a slot of the file layer and
 * reading one entry by name. The same reset runs after the base set-up and before the base
 * tear-down, so no test inherits another's mode, arguments or result counts.
 */
#include "pack_tool_fixture.h"

#include <cstring>

#include "system/csafefile.h"
#include "system/file_path_guard.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

constexpr int kReadBackSlot = 5;

void ResetToolState()
{
    g_nToolMode = 0;
    std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
    g_bPackToolSkipResident = false;
    g_strPackToolScenaName.clear();
    g_pPackToolSe = nullptr;
    ResetPackToolResult();
}

} // namespace

void PackToolTest::SetUp()
{
    FileSystemTest::SetUp();
    ResetToolState();
    std::strcpy(g_aszToolArg[0], "data");
    SetDataRootWritable(true);
}

void PackToolTest::TearDown()
{
    ResetToolState();
    FileSystemTest::TearDown();
}

std::vector<std::string> PackToolTest::Keys(const CPackList& list)
{
    std::vector<std::string> keys;
    for (const stListRecord& record : list.Records()) {
        keys.push_back(record.key);
    }
    return keys;
}

std::vector<stCCLmEntry> PackToolTest::PackDirectory(const std::string& relative) const
{
    std::string bytes = ReadFile(relative);
    std::vector<stCCLmEntry> entries;
    if (bytes.size() < kCCLmHeaderSize) {
        return entries;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t count = ReadCCLmCount(data);
    // The bound asks for room for entry i itself, so a count larger than the file can hold yields
    // just the entries that fit whole.
    for (uint32_t i = 0; i < count && CCLmDirectoryBytes(i + 1) <= bytes.size(); ++i) {
        entries.push_back(ReadCCLmEntry(data + CCLmDirectoryBytes(i)));
    }
    return entries;
}

std::string PackToolTest::PackEntry(const std::string& pack, const std::string& key)
{
    CCLmImage* image = LoadPack(pack);
    if (image == nullptr) {
        return "<no pack>";
    }
    Register(image, kReadBackSlot);
    std::string bytes = ReadByName("data/" + key);
    CSafeFile::SetCCLm(nullptr, kReadBackSlot);
    return bytes;
}
