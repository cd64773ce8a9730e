/*
 * Checks the texture manager's slot table through the life of a slot. A path is cut down to a key,
 * creating a key that is already held shares its slot and raises a count, and releases or purges
 * give the slot back. Further tests cover load levels, renaming, and what a slot keeps when the
 * device is lost and reset. The last one scrambles bytes under a name and restores them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/ctexmgr.h"
#include "support/texmgr_window.h"

namespace {

using TexMgrSlots = NullTexMgrWindowTest;

TEST(TexKey, MakeTexKeyTakesTheBaseNameWithoutItsExtension)
{
    // The key runs from the last slash or backslash to the last dot after it. A dot in a directory
    // ("x.y/z") does not count, a dot that starts the name (".abc") is kept, and only one
    // extension goes ("name.tar.gz" gives "name.tar").
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"chr/ch0100.itp", "ch0100"}, {"a\\b\\c", "c"},   {"x.y/z", "z"},
        {"./data/abc", "abc"},         {".abc", ".abc"},   {"", ""},
        {"dir/name.tar.gz", "name.tar"},
    };
    for (const auto& c : cases) {
        char key[kTexKeyBytes];
        MakeTexKey(key, c.path);
        EXPECT_STREQ(key, c.key) << c.path;
    }
    char key[kTexKeyBytes];
    const std::string tooLong(300, 'a');
    MakeTexKey(key, tooLong.c_str());
    // A name that does not fit gives an empty key rather than a shortened one, so two long names
    // cannot meet in one key. CreateTexture refuses an empty name.
    EXPECT_STREQ(key, "");
}

TEST_F(TexMgrSlots, ReferencesCountPerNameAndReleaseFreesAtZero)
{
    const int32_t slot = m_texMgr.CreateTexture("abc", 4, 4, nullptr, nullptr, 0);
    ASSERT_GE(slot, 0);
    // Keys ignore case, so "ABC" finds the slot of "abc" and adds a reference instead of making a
    // texture.
    EXPECT_EQ(m_texMgr.CreateTexture("ABC", 4, 4, nullptr, nullptr, 0), slot);
    EXPECT_EQ(m_texMgr.GetRefCount(slot), 2);
    EXPECT_EQ(m_texMgr.FindSlot("ABC"), slot);
    // Release answers the references left, here 1 and then 0, and -1 once the slot is free.
    EXPECT_EQ(m_texMgr.Release(slot, 0), 1);
    EXPECT_EQ(m_texMgr.Release(slot, 0), 0);
    EXPECT_EQ(m_texMgr.Release(slot, 0), -1);
    EXPECT_EQ(m_texMgr.FindSlot("abc"), -1);
    EXPECT_EQ(m_texMgr.Release(-1, 0), -1);

    const int32_t held = m_texMgr.CreateTexture("five", 4, 4, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_texMgr.CreateTexture("five", 4, 4, nullptr, nullptr, 0), held);
    }
    EXPECT_EQ(m_texMgr.GetRefCount(held), 5);
    // A second argument of 1 drops all five references at once.
    EXPECT_EQ(m_texMgr.Release(held, 1), 0);
    EXPECT_FALSE(m_texMgr.IsLive(held));
}

TEST_F(TexMgrSlots, SlotsOutsideTheTableAreFreeSlots)
{
    // 512 is the first index past the table, -1 the usual "no slot" answer.
    for (int32_t slot : {-1, 512, 100000}) {
        EXPECT_EQ(m_texMgr.Release(slot, 1), -1);
        EXPECT_EQ(m_texMgr.GetTexture(slot), nullptr);
        EXPECT_EQ(m_texMgr.GetPalette(slot, nullptr, nullptr), 0);
        EXPECT_EQ(m_texMgr.SetProtect(slot, 1, 1), 0);
    }
    EXPECT_EQ(m_texMgr.GetWidth(-1), -1);
    EXPECT_EQ(m_texMgr.SetTexture(-1), -1);
}

TEST_F(TexMgrSlots, LongNamesAreRefusedAndTheTableHolds512)
{
    EXPECT_EQ(m_texMgr.CreateTexture("tenletters", 4, 4, nullptr, nullptr, 0), -1);
    EXPECT_EQ(m_texMgr.CreateTexture("", 4, 4, nullptr, nullptr, 0), -1);
    // The device object holds a few slots of its own already.
    int32_t made = 0;
    // Each round needs a new name: a repeated one would only add a reference, and the loop would
    // never fill the table.
    while (m_texMgr.CreateTexture(("t" + std::to_string(made)).c_str(), 2, 2, nullptr, nullptr,
                                  0) >= 0) {
        ++made;
    }
    // Live slots are counted instead of using made, which falls short of 512 by the slots the
    // device object holds.
    int32_t live = 0;
    for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
        live += m_texMgr.IsLive(slot) ? 1 : 0;
    }
    EXPECT_EQ(live, CTexMgr::kSlots);
    EXPECT_EQ(m_texMgr.CreateTexture("extra", 2, 2, nullptr, nullptr, 0), -1);
    const int32_t seventh = m_texMgr.FindSlot("t7");
    EXPECT_EQ(m_texMgr.ReleaseByName("dir/t7.itp"), 0);
    EXPECT_EQ(m_texMgr.ReleaseByName("dir/t7.itp"), -1);
    // The table was full, so the slot freed by "t7" is the only one "extra" can get.
    EXPECT_EQ(m_texMgr.CreateTexture("extra", 2, 2, nullptr, nullptr, 0), seventh);
}

TEST_F(TexMgrSlots, PurgesKeepSlotsByLevelAndProtection)
{
    auto make = [&](const char* name) {
        return m_texMgr.CreateTexture(name, 2, 2, nullptr, nullptr, 0);
    };
    // Level 3 survives purges 2 and 5, not 1.
    for (int32_t purge : {2, 5, 1}) {
        const int32_t slot = make("lv3");
        m_texMgr.m_loadlevel[slot] = 3;
        m_texMgr.PurgeByLevel(purge);
        EXPECT_EQ(m_texMgr.IsLive(slot), purge != 1) << purge;
        // Clears the slot for the next round; after purge 1 it is already free and this does
        // nothing.
        m_texMgr.Release(slot, 1);
    }
    // A protected slot of level 0 goes at purge 0, not at purge -1.
    const int32_t guarded = make("guarded");
    m_texMgr.SetProtect(guarded, 13, 1);
    // Protection matters here: purge -1 does free the unprotected "resident" further down.
    m_texMgr.PurgeByLevel(-1);
    EXPECT_TRUE(m_texMgr.IsLive(guarded));
    m_texMgr.PurgeByLevel(0);
    EXPECT_FALSE(m_texMgr.IsLive(guarded));
    // Takes the protection off with the same 13 before the next textures, which may be given this
    // slot number.
    m_texMgr.SetProtect(guarded, 13, 0);

    // Resident slots marked by SetLoadLevelAll(0) survive purge 0; a render
    // target is never purged.
    const int32_t resident = make("resident");
    // Marks only the slots live at this moment, so "later", made afterwards, goes at purge 0.
    m_texMgr.SetLoadLevelAll(0);
    const int32_t later = make("later");
    const int32_t target = m_texMgr.CreateTexture("target", 8, 8, nullptr, nullptr, 1);
    m_texMgr.PurgeByLevel(0);
    EXPECT_TRUE(m_texMgr.IsLive(resident));
    EXPECT_FALSE(m_texMgr.IsLive(later));
    EXPECT_TRUE(m_texMgr.IsLive(target));
    m_texMgr.PurgeByLevel(-1);
    EXPECT_FALSE(m_texMgr.IsLive(resident));
    EXPECT_TRUE(m_texMgr.IsLive(target));
}

// The stored level is the argument plus one, and 0 means none is set. Raising with 4 therefore
// stores 5 over 0 or 9 but leaves the lower 2 alone.
TEST_F(TexMgrSlots, RaiseLoadLevelOnlySetsOrLowers)
{
    const int32_t slot = m_texMgr.CreateTexture("lv", 2, 2, nullptr, nullptr, 0);
    const struct {
        uint8_t before;
        uint8_t after;
    } cases[] = {{2, 2}, {9, 5}, {0, 5}};
    for (const auto& c : cases) {
        m_texMgr.m_loadlevel[slot] = c.before;
        m_texMgr.RaiseLoadLevel(slot, 4);
        EXPECT_EQ(m_texMgr.GetLoadLevel(slot), c.after) << int{c.before};
    }
    // The last case left 5 stored. Clearing with 5 stands for a stored 6 and changes nothing;
    // clearing with 4 matches and resets it to 0.
    m_texMgr.ClearLoadLevel(slot, 5);
    EXPECT_EQ(m_texMgr.GetLoadLevel(slot), 5);
    m_texMgr.ClearLoadLevel(slot, 4);
    EXPECT_EQ(m_texMgr.GetLoadLevel(slot), 0);
}

TEST_F(TexMgrSlots, RenameGivesTheSlotAFreeKey)
{
    const int32_t first = m_texMgr.CreateTexture("icon0", 2, 2, nullptr, nullptr, 0);
    m_texMgr.RenameSlot(first, "save01");
    EXPECT_EQ(m_texMgr.FindSlot("icon0"), -1);
    const int32_t second = m_texMgr.CreateTexture("icon0", 2, 2, nullptr, nullptr, 0);
    EXPECT_NE(second, first);
    // "save01" is held by the first slot and case is ignored, so the rename is refused and the old
    // name stays.
    m_texMgr.RenameSlot(second, "SAVE01");
    EXPECT_STREQ(m_texMgr.GetName(second), "icon0");
}

TEST_F(TexMgrSlots, DeviceKindsComeBackAfterAReset)
{
    const int32_t target = m_texMgr.CreateTexture("target", 16, 8, nullptr, nullptr, 1);
    const int32_t picture = m_texMgr.CreateTexture("picture", 16, 8, nullptr, nullptr, 0);
    const HostTexture kept = m_texMgr.GetTexture(picture)->m_texture;
    m_texMgr.OnDeviceLost();
    // The render target loses its device texture but keeps its slot and size, from which the reset
    // makes it again; the ordinary picture keeps the same texture throughout.
    EXPECT_FALSE(m_texMgr.GetTexture(target)->m_texture);
    EXPECT_EQ(m_texMgr.GetTexture(picture)->m_texture.id, kept.id);
    m_texMgr.OnDeviceReset();
    EXPECT_TRUE(m_texMgr.GetTexture(target)->m_texture);
    EXPECT_EQ(m_texMgr.GetWidth(target), 16);
}

TEST(TexScrambler, RestoresTheBytesAndChecksThem)
{
    std::vector<uint8_t> plain(300);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> bytes = plain;
    int32_t sum = 0;
    int32_t mixed = 0;
    EXPECT_EQ(CTexMgr::ScrambleBytes(bytes.data(), 300, "name", &sum, &mixed), 1);
    EXPECT_NE(bytes, plain);
    // Unscrambling works in place, so the wrong-name attempt needs its own scrambled copy.
    std::vector<uint8_t> copy = bytes;
    // The name is the key and its case is ignored. The two sums from scrambling must be passed
    // back, as they are what exposes a wrong name.
    EXPECT_EQ(CTexMgr::UnscrambleBytes(bytes.data(), 300, "NAME", sum, mixed), 1);
    EXPECT_EQ(bytes, plain);
    EXPECT_EQ(CTexMgr::UnscrambleBytes(copy.data(), 300, "other", sum, mixed), 0);
}

} // namespace
