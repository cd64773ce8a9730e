/*
 * Checks that linked OpenGL programs are kept on disk and taken back at the next start, and that
 * an unusable entry costs a new link and nothing else. The first test works on bytes alone: it
 * encodes an entry, then decodes it under right and wrong keys and after damage. The others need a
 * driver: each Start makes a device on the same folder, draws, copies the cache's counters into
 * the fixture and destroys the device. They compare counters, pixels and files between starts, and
 * skip when the driver has no program binary format.
 */
#include "host/device/gl/gl_program_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/device/gl/gl_device.h"
#include "host/window/host_window.h"
#include "support/fsync_recorder.h"
#include "support/gl_test_window.h"
#include "support/temp_root.h"

namespace {

TEST(GlCacheEntry, AnEntryIsFoundOnlyUnderItsOwnKeyAndWhole)
{
    const std::vector<uint8_t> binary = {1, 2, 3, 4, 5};
    using namespace std::string_literals;
    // The s suffix keeps what follows the NUL; a plain literal would end the key at "vertex".
    const std::string key = "driver\nvertex\0pixel"s;
    const std::vector<uint8_t> entry = GlEncodeCacheEntry(key, 0x8741, binary);
    uint32_t format = 0;
    std::vector<uint8_t> read;
    ASSERT_EQ(GlDecodeCacheEntry(entry, key, &format, &read), GlCacheEntry::Found);
    EXPECT_EQ(format, 0x8741u);
    EXPECT_EQ(read, binary);
    // The last two differ from the key only after its NUL or end right there, so a comparison that
    // stopped at the NUL would take them for the right key.
    for (const std::string& other : {"another driver\nvertex\0pixel"s, "driver\nvertex\0other"s,
                                     "driver\nvertex"s}) {
        EXPECT_EQ(GlDecodeCacheEntry(entry, other, &format, &read), GlCacheEntry::Stale);
    }

    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortened(entry.begin(), entry.end() - 1);
    std::vector<uint8_t> lengthened = entry;
    lengthened.push_back(0);
    std::vector<uint8_t> badMagic = entry;
    badMagic[0] = 'X';
    std::vector<uint8_t> hugeKey = entry;
    // Bytes 8 to 11 hold the key length. In 32 bits 16 + 0xFFFFFFFF wraps to 15, so a bounds check
    // summed that way would let this length through.
    hugeKey[8] = hugeKey[9] = hugeKey[10] = hugeKey[11] = 0xFF;
    // The encoder takes an empty binary; it is the decoder that has to turn the entry down. The
    // key is the one asked for below, so a key mismatch cannot be the reason.
    const std::vector<uint8_t> noBinary = GlEncodeCacheEntry("key", 1, {});
    const Damage damages[] = {{"empty", {}},
                              {"header cut", std::vector<uint8_t>(entry.begin(), entry.begin() + 10)},
                              {"binary cut", shortened},
                              {"bytes past the end", lengthened},
                              {"magic", badMagic},
                              {"key length past the end", hugeKey},
                              {"no binary", noBinary}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // The damaged copies of `entry` were made under another key than "key", so Corrupt here
        // also shows that damage is reported ahead of a key mismatch, which would be Stale.
        EXPECT_EQ(GlDecodeCacheEntry(damage.bytes, "key", &format, &read), GlCacheEntry::Corrupt);
    }
}

// Devices made one after the other on the same cache folder, as starts of
// the game are.
class GlProgramCacheDeviceTest : public TempRootTest {
protected:
    static constexpr int kSize = 4;

    struct ColouredVertex {
        float x, y, z, rhw;
        uint32_t diffuse;
    };

    void SetUp() override
    {
        TempRootTest::SetUp();
        m_window = MakeGlTestWindow("gl program cache test", 32);
        ASSERT_NE(m_window, nullptr);
        m_folder = m_userDir + "/programs";
    }

    // Starts a device on the cache folder, draws a green quad over the
    // target with the pre-transformed programs, and answers the pixels; the
    // cache's figures are left in m_loaded, m_stored and m_refused.
    std::vector<uint32_t> Start()
    {
        GlDevice device;
        HostDeviceConfig config;
        config.window = m_window.get();
        config.width = 32;
        config.height = 32;
        config.programCache = m_folder;
        EXPECT_TRUE(device.Create(config));
        // Read before anything is drawn; the tests look at it after their first Start to decide
        // whether to skip.
        m_enabled = device.ProgramCache().Enabled();
        HostTexture texture = device.CreateTexture(
            {kSize, kSize, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
        HostSurface target = device.TextureSurface(texture);
        EXPECT_TRUE(device.SetRenderTarget(target));
        device.Clear(HostClear::Target, 0xFF000000, 1.0f);
        // With pixel centres at 0 to 3, edges at -0.5 and 3.5 cover the four pixels of a row
        // exactly. A pixel the quad missed would keep the black of the clear and fail against
        // kGreen.
        const float lo = -0.5f;
        const float hi = kSize - 0.5f;
        ColouredVertex quad[4] = {{lo, lo, 0, 1, 0xFF00FF00},
                                  {hi, lo, 0, 1, 0xFF00FF00},
                                  {lo, hi, 0, 1, 0xFF00FF00},
                                  {hi, hi, 0, 1, 0xFF00FF00}};
        device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse);
        device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(ColouredVertex));

        HostSurface readback = device.CreateReadbackSurface(kSize, kSize, HostFormat::X8R8G8B8);
        EXPECT_TRUE(device.ReadRenderTarget(target, readback));
        int pitch = 0;
        const auto* bytes = static_cast<const uint8_t*>(device.LockSurface(readback, &pitch));
        std::vector<uint32_t> pixels(kSize * kSize);
        std::memcpy(pixels.data(), bytes, pixels.size() * 4);
        for (uint32_t& pixel : pixels) {
            // The top byte of X8R8G8B8 carries no colour, so it is dropped before comparing.
            pixel &= 0x00FFFFFF;
        }
        // The counters belong to the device's cache, so they are copied out while the device still
        // exists.
        m_loaded = device.ProgramCache().loaded;
        m_stored = device.ProgramCache().stored;
        m_refused = device.ProgramCache().refused;
        device.Release(readback);
        device.Release(target);
        device.Release(texture);
        EXPECT_EQ(device.Destroy(), 0);
        return pixels;
    }

    // Throws when the folder does not exist, so call it only after a start that stored something.
    // The order of the paths is unspecified.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            paths.push_back(entry.path().string());
        }
        return paths;
    }

    // A file that cannot be opened reads as empty. Binary mode keeps the bytes free of line-end
    // translation.
    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Replaces the whole file, so an entry written at half its length keeps no tail of the old
    // one.
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // Shared by the starts of one test; each device is given only a plain pointer to it.
    std::unique_ptr<HostWindow> m_window;
    std::string m_folder;
    bool m_enabled = false;
    int m_loaded = 0;
    int m_stored = 0;
    int m_refused = 0;
};

// One value for each of the kSize * kSize pixels, with the top byte zero as Start leaves it.
const std::vector<uint32_t> kGreen(16, 0x00FF00u);

// The synced paths recorded so far are taken and dropped first, so the later check sees only what
// this start synced.
TEST_F(GlProgramCacheDeviceTest, ASecondStartLoadsWhatTheFirstLinked)
{
    (void)TakeSyncedPaths();
    EXPECT_EQ(Start(), kGreen);
    if (!m_enabled) {
        GTEST_SKIP() << "the driver offers no program binary format";
    }
    // The pre-transformed program and the present's.
    EXPECT_EQ(m_loaded, 0);
    EXPECT_EQ(m_stored, 2);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(TakeSyncedPaths(), std::vector<std::string>())
        << "a lost entry is linked again, so the render thread never waits for the disk";

    // Nothing was touched in between, so both programs come from the folder, and an entry that was
    // accepted is not written again.
    EXPECT_EQ(Start(), kGreen);
    EXPECT_EQ(m_loaded, 2);
    EXPECT_EQ(m_stored, 0);
    EXPECT_EQ(m_refused, 0);
}

// A damaged entry, one kept under another key, and one whose binary the
// driver refuses are each logged and passed over: the program is linked
// from its texts, draws the same, and its entry is written again.
TEST_F(GlProgramCacheDeviceTest, BadEntriesAreIgnoredAndReplaced)
{
    EXPECT_EQ(Start(), kGreen);
    if (!m_enabled) {
        GTEST_SKIP() << "the driver offers no program binary format";
    }
    // Every entry is spoiled the same way: the pre-transformed program's
    // and the present's.
    struct Entry {
        // The path ties each entry to its own file, so the order in which the folder is listed
        // does not matter.
        std::string path;
        std::vector<uint8_t> good;
        std::string key;
        uint32_t format = 0;
    };
    std::vector<Entry> entries;
    for (const std::string& path : Entries()) {
        Entry entry{path, ReadBytes(path), {}, 0};
        const std::vector<uint8_t>& good = entry.good;
        ASSERT_GE(good.size(), 16u);
        // Lowest byte first: a key of 300 bytes is stored as 0x2C, 0x01, 0, 0, that is 44 + 256,
        // and takes bytes 16 to 315. The next check keeps the copy of the key inside the file.
        const uint32_t keyBytes = good[8] | good[9] << 8 | good[10] << 16 | good[11] << 24;
        ASSERT_LE(16u + keyBytes, good.size());
        entry.key.assign(good.begin() + 16, good.begin() + 16 + keyBytes);
        entry.format = good[4] | good[5] << 8 | good[6] << 16 | good[7] << 24;
        entries.push_back(std::move(entry));
    }
    ASSERT_EQ(entries.size(), 2u);

    struct Bad {
        const char* what;
        std::vector<uint8_t> (*bytes)(const Entry&);
        const char* logged;
    };
    const Bad bads[] = {
        {"damaged",
         [](const Entry& entry) {
             return std::vector<uint8_t>(entry.good.begin(),
                                         entry.good.begin() + entry.good.size() / 2);
         },
         "is damaged"},
        {"another driver",
         [](const Entry& entry) {
             // A whole entry under a longer key: decoding it must end at the key, so the made-up
             // format and binary do not matter.
             return GlEncodeCacheEntry("another driver\n" + entry.key, 1, {1, 2, 3});
         },
         "was kept for another driver or text"},
        {"refused binary",
         [](const Entry& entry) {
             // Key and format are the real ones, so the entry decodes as found and only the driver
             // can turn down the 64 bytes.
             return GlEncodeCacheEntry(entry.key, entry.format, std::vector<uint8_t>(64, 0xA5));
         },
         "was refused by the driver"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        for (const Entry& entry : entries) {
            WriteBytes(entry.path, bad.bytes(entry));
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(), kGreen);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(bad.logged), std::string::npos) << log;
        // The log search is content with one message; this count shows that both entries were
        // turned down. It covers all three kinds of bad entry, not just the driver's refusals.
        EXPECT_EQ(m_refused, 2);
        EXPECT_EQ(m_loaded, 0);
        EXPECT_EQ(m_stored, 2);
        for (const Entry& entry : entries) {
            // Byte for byte the first start's entry, which relies on the driver giving the same
            // binary for the same program each time.
            EXPECT_EQ(ReadBytes(entry.path), entry.good);
        }
    }
}

} // namespace
