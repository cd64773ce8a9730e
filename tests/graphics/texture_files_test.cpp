/*
 * Loads picture files through the texture manager on a NullDevice and compares the texels with the
 * picture the files were written from. EveryForm writes one picture in each supported form; Texels
 * reads a slot back from the device and ExpectPicture compares it. The same list of forms feeds
 * the tests with cut and damaged files. A successful load returns a slot holding a reference, and
 * a failed one returns -1 and must leave no slot behind. The remaining tests cover name keys,
 * folders, streams and shared palettes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/ccpidecoder.h"
#include "graphics/ctexmgr.h"
#include "support/texture_files_fixture.h"
#include "support/texture_writer.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

// The texture files on a NullDevice.
class TextureFiles : public TextureFilesTest {
protected:
    void SetUp() override { StartFiles(480, 272); }

    // The texels of a slot's device texture as bytes R, G, B, A.
    std::vector<uint8_t> Texels(int32_t slot)
    {
        CDxTexture* texture = m_texMgr.GetTexture(slot);
        std::vector<uint8_t> out;
        // A slot without a texture gives an empty list, which ExpectPicture turns into a failure
        // by its size check.
        if (texture == nullptr) {
            return out;
        }
        const int32_t width = texture->m_width;
        const int32_t height = texture->m_height;
        // Only the 8888 format has its alpha byte read; for other formats alpha is reported as
        // 255.
        const bool alpha = texture->m_format == CDxTexture::kFormat8888;
        OnDevice([&](HostDevice& device) {
            int pitch = 0;
            auto* texels = static_cast<uint8_t*>(device.LockTexture(texture->m_texture, &pitch));
            if (texels == nullptr) {
                // This leaves only the lambda; the function then returns an empty list.
                return;
            }
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    // The pitch is the length of a row in bytes and may be more than width * 4, so
                    // rows are stepped by it.
                    const uint8_t* t = texels + static_cast<size_t>(y) * pitch + x * 4;
                    // The device keeps the bytes as B, G, R, A, so bytes 2 and 0 change places to
                    // put red first.
                    out.insert(out.end(), {t[2], t[1], t[0], alpha ? t[3] : uint8_t{255}});
                }
            }
            device.UnlockTexture(texture->m_texture);
        });
        return out;
    }
    // Whether the slot shows the picture (colours cut to `bits` bits).
    void ExpectPicture(int32_t slot, const TexturePicture& picture, int bits,
                       const std::string& what)
    {
        const std::vector<uint8_t> texels = Texels(slot);
        // A PNG's texture may be larger; the picture is its top-left corner.
        const int32_t stride = m_texMgr.GetWidth(slot);
        // This keeps the reads below inside the list. It is a lower bound because the texture may
        // be larger than the picture.
        ASSERT_GE(texels.size(), picture.indices.size() * 4) << what;
        // For 5 bits the shift gives 0x7F8 and the cast leaves 0xF8, so a wanted 255 is compared
        // as 248. For 8 bits the mask is 0xFF and changes nothing.
        const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - bits));
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                const uint8_t* want = picture.Colour(x, y);
                // Rows are stepped by the texture's width: in a texture 128 wide, row 1 starts at
                // texel 128 even when the picture is narrower.
                const uint8_t* got = &texels[(static_cast<size_t>(y) * stride + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    // Alpha is compared whole; the mask applies to the three colour channels only.
                    ASSERT_EQ(got[c], c == 3 ? want[3] : want[c] & mask)
                        << what << " at " << x << ", " << y << " channel " << c;
                }
            }
        }
    }
};

// One file to load: its name, its contents, and how many bits of each colour channel survive in
// that form. The names are string literals, so copies of a Form may outlive the list they came
// from.
struct Form {
    const char* name;
    std::string bytes;
    int bits;
};

// Slots are found by the name without its extension, so each form has a stem of its own. Forms
// 999, 1001 and 1003 keep 5 bits per colour, the rest 8.
std::vector<Form> EveryForm(const TexturePicture& picture)
{
    return {
        {"v999.itp", WriteItp(999, picture), 5},
        {"v1000.itp", WriteItp(1000, picture), 8},
        {"v1001.itp", WriteItp(1001, picture), 5},
        {"v1002.itp", WriteItp(1002, picture), 8},
        {"v1003.itp", WriteItp(1003, picture), 5},
        {"v1004.itp", WriteItp(1004, picture), 8},
        {"v1005.itp", WriteItp(1005, picture), 8},
        {"c6.itp", WriteItp(1006, picture, "", 6), 8},
        {"c7.itp", WriteItp(1006, picture, "", 7), 8},
        {"c7p.itp", WriteItp(1006, picture, "", 7, true), 8},
        {"i666.iti", WriteIti(666, picture), 8},
        {"i667.iti", WriteIti(667, picture), 8},
        {"i888.iti", WriteIti(888, picture), 8},
        {"i889.iti", WriteIti(889, picture), 8},
        {"i0.iti", WriteIti(0, picture), 8},
        {"i1.iti", WriteIti(1, picture), 8},
        {"png.png", WritePng(picture), 8},
    };
}

TEST_F(TextureFiles, EveryFormLoadsThePictureFromAPackAndAsLooseFiles)
{
    // Entry 0 is transparent, so the alpha plane is kept; the colour-only
    // ".iti" forms get an opaque picture.
    const TexturePicture picture = MakeTexturePicture(32, 16, 5, true);
    TexturePicture opaque = picture;
    // Byte 3 is the alpha of palette entry 0, the one transparent entry.
    opaque.palette[3] = 255;
    const std::vector<Form> forms = EveryForm(picture);
    for (bool packed : {true, false}) {
        if (packed) {
            CCLmBuilder pack;
            for (const Form& form : forms) {
                pack.Raw(form.name, form.bytes);
            }
            MountPack(pack);
        } else {
            // The pack is taken away first, so that the second pass reads the loose files and not
            // the pack.
            CSafeFile::SetCCLm(nullptr, 0);
            for (const Form& form : forms) {
                Write(form.name, form.bytes);
            }
        }
        for (const Form& form : forms) {
            const std::string what = std::string(form.name) + (packed ? " (pack)" : " (file)");
            const int32_t slot = m_texMgr.Load(form.name, 0, 0, 0, 0, 0);
            ASSERT_GE(slot, 0) << what;
            // The name is searched for in the list, so "i0.iti" is found while "i1.iti" and
            // "i667.iti" are not.
            const bool colourOnly = std::strstr("i666.iti i888.iti i0.iti", form.name) != nullptr;
            ExpectPicture(slot, colourOnly ? opaque : picture, form.bits, what);
            // A count of 0 frees the slot. Were it kept, the second pass would be answered from
            // memory without reading the loose file.
            EXPECT_EQ(m_texMgr.Release(slot, 0), 0) << what;
        }
    }
}

TEST_F(TextureFiles, IndexedFormsKeepTheirPaletteAndIndexImage)
{
    const TexturePicture picture = MakeTexturePicture(32, 16, 5, true);
    Write("pic.itp", WriteItp(1004, picture));
    const int32_t slot = m_texMgr.Load("pic.itp", 0, 0, 0, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_texMgr.IsSwizzled(slot), 1);
    int32_t count = 0;
    std::vector<uint8_t> entries(1024);
    ASSERT_EQ(m_texMgr.GetPalette(slot, entries.data(), &count), 1);
    // The palette is reported with 256 entries although the picture uses 5. Only those 5 are
    // compared, 5 * 4 = 20 bytes.
    EXPECT_EQ(count, 256);
    EXPECT_EQ(std::memcmp(entries.data(), picture.palette.data(), 20), 0);

    // The handheld layout: rows 0 and 1 (bytes 0 to 15) first, and bytes 128
    // to 143 are row 0 bytes 16 to 31.
    uint8_t* image = m_texMgr.GetIndexImage(slot);
    // The image is stored in blocks of 16 bytes by 8 rows. A block takes 128 bytes, so the right
    // half of row 0 starts at byte 128, and row 1, index 32 of the picture, starts at byte 16.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::memcmp(image, &picture.indices[0], 16), 0);
    EXPECT_EQ(std::memcmp(image + 16, &picture.indices[32], 16), 0);
    EXPECT_EQ(std::memcmp(image + 128, &picture.indices[16], 16), 0);
    EXPECT_EQ(m_texMgr.PutIndexImage(slot, image), 1);
    // m_idx8 holds the indices in plain row order, so putting the image back has to undo the block
    // layout: 32 * 16 = 512 bytes.
    EXPECT_EQ(std::memcmp(m_texMgr.GetTexture(slot)->m_idx8, picture.indices.data(), 512), 0);
    ExpectPicture(slot, picture, 8, "after PutIndexImage");

    // A palette swap rewrites the texels.
    TexturePicture swapped = picture;
    for (int i = 0; i < 5; ++i) {
        // Only the red byte of the five used entries changes, to 200 down to 196.
        swapped.palette[i * 4] = static_cast<uint8_t>(200 - i);
    }
    // The count of 300 exceeds the 256 entries of a palette and the call still succeeds.
    EXPECT_EQ(m_texMgr.SetPalette(slot, swapped.palette.data(), 300), 1);
    ExpectPicture(slot, swapped, 8, "after the swap");
}

TEST_F(TextureFiles, TheFilesCasesOfTheLoaders)
{
    // 100 x 20 PNG: 128 x 32 with black, alpha-0 margins; 513 wide fails.
    const TexturePicture wide = MakeTexturePicture(100, 20, 3, false);
    Write("wide.png", WritePng(wide));
    const int32_t png = m_texMgr.Load("wide.png", 0, 0, 0, 0, 0);
    ASSERT_GE(png, 0);
    // Each side goes up to the next power of two: 100 to 128 and 20 to 32.
    EXPECT_EQ(m_texMgr.GetWidth(png), 128);
    EXPECT_EQ(m_texMgr.GetHeight(png), 32);
    const std::vector<uint8_t> texels = Texels(png);
    // Three texels outside the picture are probed: the first one right of row 0, one in row 20
    // just below the picture, and the very last.
    for (size_t at : {size_t{100 * 4}, size_t{(20 * 128 + 5) * 4}, texels.size() - 4}) {
        EXPECT_EQ(std::vector<uint8_t>(texels.begin() + at, texels.begin() + at + 4),
                  (std::vector<uint8_t>{0, 0, 0, 0}));
    }
    Write("huge.png", WritePng(MakeTexturePicture(513, 1, 2, false)));
    EXPECT_EQ(m_texMgr.Load("huge.png", 0, 0, 0, 0, 0), -1);

    // 15 x 64 fails as ".itp" and loads as ".iti".
    const TexturePicture narrow = MakeTexturePicture(15, 64, 3, false);
    Write("narrow.itp", WriteItp(1000, narrow));
    Write("thin.iti", WriteIti(666, narrow));
    EXPECT_EQ(m_texMgr.Load("narrow.itp", 0, 0, 0, 0, 0), -1);
    // The name carries no extension, and the ".iti" file is still found.
    EXPECT_GE(m_texMgr.Load("thin", 0, 0, 0, 0, 0), 0);

    // 1006 without "CCPI" fails and leaves no slot.
    std::string bad = WriteItp(1006, MakeTexturePicture(16, 16, 2, false));
    // Spoils the "CCPI" mark while the rest of the file stays as written.
    bad[8] = 'X';
    Write("bad.itp", bad);
    EXPECT_EQ(m_texMgr.Load("bad.itp", 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(m_texMgr.FindSlot("bad"), -1);

    // A name with a directory that does not open is found in the texture
    // folder by its key.
    EXPECT_GE(m_texMgr.Load("elsewhere/wide.png", 0, 0, 0, 0, 0), 0);
    // The key leaves out the directory, so the load above shared the first slot of "wide.png"
    // instead of making a new one.
    EXPECT_EQ(m_texMgr.GetRefCount(png), 2);
}

TEST_F(TextureFiles, SaveThumbnailsLoadFromTheUserFolder)
{
    // Every save's thumbnail is "icon0.png"; the save screen renames each
    // slot after its folder so the next one loads into a slot of its own.
    const TexturePicture first = MakeTexturePicture(32, 32, 3, true);
    const TexturePicture second = MakeTexturePicture(32, 32, 4, false);
    m_temp.WriteFile("user/save01/icon0.png", WritePng(first));
    m_temp.WriteFile("user/save02/icon0.png", WritePng(second));
    m_temp.WriteFile("elsewhere/icon0.png", WritePng(first));

    // A bare name is looked up in the window's texture folder, so each change of folder points
    // "icon0.png" at another file.
    m_window->SetTexDir((m_temp.m_userDir + "/save01").c_str());
    const int32_t one = m_texMgr.Load("icon0.png", 0, 0, 0, 0, 0);
    ASSERT_GE(one, 0);
    ExpectPicture(one, first, 8, "save01");
    // Without the new name the next load would find "icon0" already in memory and return the first
    // save's picture.
    m_texMgr.RenameSlot(one, "save01");
    m_window->SetTexDir((m_temp.m_userDir + "/save02").c_str());
    const int32_t two = m_texMgr.Load("icon0.png", 0, 0, 0, 0, 0);
    ASSERT_GE(two, 0);
    EXPECT_NE(two, one);
    ExpectPicture(two, second, 8, "save02");
    // The slot must be gone before the next load, or "icon0" would be answered from memory and its
    // folder would not matter.
    m_texMgr.Release(two, 1);

    // Outside the data root and the user folder nothing is read.
    m_window->SetTexDir((m_temp.m_root + "/elsewhere").c_str());
    EXPECT_EQ(m_texMgr.Load("icon0.png", 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(m_texMgr.FindSlot("icon0"), -1);
}

TEST_F(TextureFiles, APictureFileLargerThanAnyUsableIsRefusedBeforeItIsRead)
{
    // A thumbnail grown to 1 GB (sparse: nothing is written) after a
    // picture that would decode.
    m_temp.WriteFile("user/save01/icon0.png", WritePng(MakeTexturePicture(32, 32, 3, false)));
    // The file still starts with a complete PNG, so only its size can be the reason for the
    // refusal. 1 << 30 is the 1073741824 the log has to name.
    std::filesystem::resize_file(m_temp.m_userDir + "/save01/icon0.png", uintmax_t{1} << 30);
    m_window->SetTexDir((m_temp.m_userDir + "/save01").c_str());
    const std::string log =
        Capture([&] { EXPECT_EQ(m_texMgr.Load("icon0.png", 0, 0, 0, 0, 0), -1); }).log;
    EXPECT_NE(log.find("\"icon0\": \".png\" of 1073741824 bytes or more is larger"),
              std::string::npos)
        << log;
    // The refused load must not leave its name in the table.
    EXPECT_EQ(m_texMgr.FindSlot("icon0"), -1);
}

TEST_F(TextureFiles, ReloadsAndStreamsKeepTheirCounts)
{
    const TexturePicture picture = MakeTexturePicture(16, 16, 2, false);
    Write("pic.itp", WriteItp(1002, picture));
    const int32_t slot = m_texMgr.Load("pic.itp", 0, 0, 0, 0, 0);
    // Names are compared without regard to case, so this adds a reference to the same slot, making
    // two.
    EXPECT_EQ(m_texMgr.Load("PIC.itp", 0, 0, 0, 0, 0), slot);
    // The third argument asks for a reload: the file is read again into the same slot and the
    // count stays at 2.
    EXPECT_EQ(m_texMgr.Load("pic.itp", 0, 1, 0, 0, 0), slot);
    EXPECT_EQ(m_texMgr.GetRefCount(slot), 2) << "a reload keeps the owners' references";
    ExpectPicture(slot, picture, 8, "reloaded");

    CSafeFile file;
    ASSERT_EQ(file.Open("data/tex/pic.itp", "rb"), 1);
    int32_t consumed = 7;
    // "pic" is already loaded, so the stream is left alone and consumed keeps its 7.
    EXPECT_EQ(m_texMgr.LoadFromStream("pic", 0, &file, &consumed, 0, 0), slot);
    EXPECT_EQ(consumed, 7);
    // A new name does read the stream. It can decode only because the call before left the file
    // position at the start; afterwards consumed is 1 and the file is at its end.
    EXPECT_EQ(m_texMgr.LoadFromStream("other", 0, &file, &consumed, 0, 0), slot + 1);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(file.Tell(), file.GetSize());
    file.Close();
}

TEST_F(TextureFiles, NamedPalettesAreSharedAndReleasedWithTheirTextures)
{
    const TexturePicture picture = MakeTexturePicture(16, 16, 4, false);
    Write("shared.iro", WriteIro(picture.palette.data(), 4));
    // The texture files carry only the palette's name; the colours come from "shared.iro".
    Write("a.itp", WriteItp(1004, picture, "shared"));
    Write("b.itp", WriteItp(1006, picture, "shared"));
    const int32_t a = m_texMgr.Load("a.itp", 0, 0, 0, 0, 0);
    const int32_t b = m_texMgr.Load("b.itp", 0, 0, 0, 0, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ExpectPicture(a, picture, 8, "named 1004");
    ExpectPicture(b, picture, 8, "named 1006");
    const int32_t index = m_texMgr.GetTexture(a)->m_palette;
    // Both textures point at one palette, which counts one reference for each of them.
    EXPECT_EQ(m_texMgr.GetTexture(b)->m_palette, index);
    EXPECT_EQ(m_texMgr.m_paletteMgr.GetRefCount(index), 2);
    m_texMgr.Release(a, 0);
    EXPECT_EQ(m_texMgr.m_paletteMgr.GetRefCount(index), 1);
    m_texMgr.Release(b, 0);
    // The last texture to go takes the palette with it, and its entry count drops to 0.
    EXPECT_EQ(m_texMgr.m_paletteMgr.GetCount(index), 0);

    // A missing palette gives black, transparent texels.
    Write("lost.itp", WriteItp(1000, picture, "nowhere"));
    const int32_t lost = m_texMgr.Load("lost.itp", 0, 0, 0, 0, 0);
    ASSERT_GE(lost, 0);
    const std::vector<uint8_t> texels = Texels(lost);
    EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(TextureFiles, PalettesReadIroFilesAndShareKeys)
{
    const uint8_t entry[4] = {30, 20, 10, 40};
    std::string iro = WriteIro(entry, 1);
    // After a 4-byte count the file holds each entry as B, G, R, A: 10, 20, 30, 40 for the entry R
    // 30, G 20, B 10, A 40. GetEntries turns it back to R, G, B, A.
    EXPECT_EQ(iro.substr(4), std::string("\x0a\x14\x1e\x28", 4));
    Write("AB.iro", iro);
    Write("ab.iro", iro);
    CPaletteMgr& palettes = m_texMgr.m_paletteMgr;
    const int32_t index = palettes.Load("data/tex/AB.iro");
    ASSERT_GE(index, 0);
    uint8_t out[8] = {};
    EXPECT_EQ(palettes.GetEntries(out, index), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{30, 20, 10, 40}));
    // The key drops the directory and ignores case, so this finds the palette loaded as "AB.iro".
    EXPECT_EQ(palettes.Find("x\\ab.iro"), index);
    EXPECT_EQ(palettes.Load("data/tex/ab.iro"), index);
    EXPECT_EQ(palettes.GetRefCount(index), 2);

    palettes.SetGroup(index, 3);
    palettes.Pin(index);
    // Neither the group release nor the direct one below removes a pinned palette, even with the
    // last argument at 1. Clear does remove it.
    palettes.ReleaseGroup(3, 1);
    palettes.Release(index, 1);
    EXPECT_EQ(palettes.GetCount(index), 1) << "a pinned palette stays";
    palettes.Clear(index);
    EXPECT_EQ(palettes.GetEntries(out, index), 0);

    // Counts outside 0 to 256 and short data are refused.
    std::string tooMany = iro;
    PutLE32(tooMany, 0, 257);
    // The buffer really holds 8 bytes while the size passed is 1028, so the count of 257 has to be
    // refused before any entry is read.
    EXPECT_EQ(palettes.CreateFromMemory("many", tooMany.data(), 1028), -1);
    // One entry needs 4 + 4 = 8 bytes; 6 cut it off in the middle.
    EXPECT_EQ(palettes.CreateFromMemory("short", iro.data(), 6), -1);
    EXPECT_GE(palettes.CreateFromMemory("mem", iro.data(), static_cast<int32_t>(iro.size())), 0);
    // The same 8 bytes were accepted under "mem", so it is the longer name that is refused.
    EXPECT_EQ(palettes.CreateFromMemory("longername", iro.data(), 8), -1);
}

// One file form at a time, so that each case names the form it broke.
class CorruptTextureFiles : public TextureFiles, public testing::WithParamInterface<size_t> {};

// Called afresh for the number of cases, for each case and for its name, so the list must come out
// in the same order every time for an index to mean the same form.
std::vector<Form> CorruptionForms()
{
    return EveryForm(MakeTexturePicture(32, 16, 5, true));
}

TEST_P(CorruptTextureFiles, AreRefusedAndLeaveTheSlotFree)
{
    // The element is copied out because the list itself is gone at the end of this statement.
    const Form form = CorruptionForms()[GetParam()];
    char key[kTexKeyBytes];
    // A load either refuses the file, leaving no slot under its name, or
    // (where the damage is harmless, as a PNG cut after its image data) gives
    // a texture of the intact file's size.
    auto check = [&](const std::string& bytes, int32_t width, int32_t height,
                     const std::string& what) {
        Write(form.name, bytes);
        const int32_t slot = m_texMgr.Load(form.name, 0, 0, 0, 0, 0);
        // FindSlot takes a key and not a file name, so the name is converted first.
        MakeTexKey(key, form.name);
        if (slot >= 0) {
            EXPECT_EQ(m_texMgr.GetWidth(slot), width) << what;
            EXPECT_EQ(m_texMgr.GetHeight(slot), height) << what;
            // The slot is dropped completely, or the next damaged file of the same name would be
            // answered from memory and not be read.
            m_texMgr.Release(slot, 1);
        }
        // Holds on both paths: a refused load leaves no slot, and an accepted one has just been
        // released.
        EXPECT_EQ(m_texMgr.FindSlot(key), -1) << what;
    };
    Write(form.name, form.bytes);
    // The undamaged file is loaded first, to prove that the form works and to learn the size any
    // later success must have.
    const int32_t intact = m_texMgr.Load(form.name, 0, 0, 0, 0, 0);
    ASSERT_GE(intact, 0) << form.name;
    const int32_t width = m_texMgr.GetWidth(intact);
    const int32_t height = m_texMgr.GetHeight(intact);
    m_texMgr.Release(intact, 1);
    // Every seventh byte position is tried, from 0, where the cut file is empty. Each position is
    // used twice, once as the cut and once as the damaged byte.
    for (size_t cut = 0; cut < form.bytes.size(); cut += 7) {
        const std::string what = std::string(form.name) + " at " + std::to_string(cut);
        check(form.bytes.substr(0, cut), width, height, what + ": cut short");
        std::string damaged = form.bytes;
        // XOR with a value other than zero changes the byte whatever it held, so the file always
        // differs from the intact one.
        damaged[cut] = static_cast<char>(damaged[cut] ^ 0xA5);
        check(damaged, width, height, what + ": damaged");
    }
}

// The range is taken from the list's length, so a form added to EveryForm gets its own case
// without a change here.
INSTANTIATE_TEST_SUITE_P(Forms, CorruptTextureFiles,
                         testing::Range<size_t>(0, CorruptionForms().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             // Test names may contain only letters, digits and underscores, so
                             // "v999.itp" becomes "v999_itp".
                             std::string name = CorruptionForms()[info.param].name;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
