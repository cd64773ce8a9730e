/*
 * Checks how a texture object makes its device texture from raw pixels, records binds, takes
 * uploads, reads back and lets go. Recording and drawing are separate steps: a bind only queues
 * commands, and the device sees them when the row is closed and replayed. Until then the row holds
 * a reference, which decides when a released picture and its pool slot are freed. The null
 * device's call list and live-object count show what the replay did.
 */
#include "platform/cdxtexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/crendertarget.h"
#include "support/texmgr_window.h"

namespace {

// On an 800 x 600 window: frame targets of 1024.
class TextureTest : public TexMgrWindowTest {
protected:
    void SetUp() override { Start(800, 600); }

    // The texels of a picture, row after row.
    std::vector<uint32_t> Texels(const CDxTexture& texture)
    {
        std::vector<uint32_t> texels;
        OnDevice([&](HostDevice& device) {
            int pitch = 0;
            auto* bytes =
                static_cast<const uint8_t*>(device.LockTexture(texture.m_texture, &pitch));
            ASSERT_NE(bytes, nullptr);
            const int32_t size = texture.TexelBytes();
            for (int32_t y = 0; y < texture.m_height; ++y) {
                for (int32_t x = 0; x < texture.m_width; ++x) {
                    uint32_t texel = 0;
                    // Rows are stepped by the pitch the lock reports, which can be larger than
                    // width times texel size. The copy goes into a zeroed 32-bit value, so a
                    // 2-byte texel such as 0x0C1F compares as 0x00000C1F on a little-endian
                    // machine.
                    std::memcpy(&texel, bytes + y * pitch + x * size, static_cast<size_t>(size));
                    texels.push_back(texel);
                }
            }
            device.UnlockTexture(texture.m_texture);
        });
        return texels;
    }

    int32_t CountKind(const std::vector<stCueCommand>& commands, int32_t kind)
    {
        int32_t count = 0;
        for (const stCueCommand& command : commands) {
            count += command.kind == kind ? 1 : 0;
        }
        return count;
    }
};

// One pixel of a 24-bit image: blue, green, red.
constexpr uint8_t kPixel[3] = {0xFF, 0x80, 0x08};
// Alpha comes as a 24-bit image too. The expected texels take 0xF0 from its first byte; the two
// zero bytes make a read of the wrong one show.
constexpr uint8_t kAlpha[3] = {0xF0, 0x00, 0x00};

TEST_F(TextureTest, PicturesConvertTheirPixelsByType)
{
    struct Case {
        const char* name;
        bool wide;
        bool alpha;
        uint8_t format;
        uint32_t texel;
    };
    // The 565 texel keeps the top bits: red 0x08 >> 3 = 1, green 0x80 >> 2 = 0x20, blue 0xFF >> 3
    // = 0x1F, so 0x0800 + 0x0400 + 0x1F = 0x0C1F. The 4444 texel keeps the high nibbles F, 0, 8, F
    // of alpha, red, green and blue.
    const Case cases[] = {
        {"type 0", false, false, CDxTexture::kFormat565, 0x0C1F},
        {"type 0 with alpha", false, true, CDxTexture::kFormat4444, 0xF08F},
        {"32-bit", true, false, CDxTexture::kFormatX888, 0x000880FF},
        {"32-bit with alpha", true, true, CDxTexture::kFormat8888, 0xF00880FF},
    };
    for (const Case& c : cases) {
        CDxTexture texture;
        texture.Clear();
        const uint8_t* alpha = c.alpha ? kAlpha : nullptr;
        ASSERT_EQ(c.wide ? texture.Create32(1, 1, kPixel, alpha)
                         : texture.Create(1, 1, kPixel, alpha, 0),
                  1)
            << c.name;
        EXPECT_EQ(texture.m_format, c.format) << c.name;
        EXPECT_EQ(texture.m_rtKind, CDxTexture::kPicture) << c.name;
        EXPECT_EQ(texture.m_vmSlot, 0) << c.name << ": a slot of the texture pool";
        EXPECT_EQ(Texels(texture), std::vector<uint32_t>{c.texel}) << c.name;
        texture.ReleaseTexture();
        EXPECT_EQ(texture.m_vmSlot, -1);
    }
}

TEST_F(TextureTest, CreateKeepsATextureAlreadyHeld)
{
    CDxTexture texture;
    texture.Clear();
    ASSERT_EQ(texture.Create(1, 1, kPixel, nullptr, 0), 1);
    HostTexture first = texture.m_texture;
    // Create on a held texture reports success but changes neither handle nor width, so a caller
    // that wants another picture must call ReleaseTexture first.
    EXPECT_EQ(texture.Create(4, 4, nullptr, nullptr, 2), 1);
    EXPECT_EQ(texture.m_texture, first);
    EXPECT_EQ(texture.m_width, 1);
    texture.ReleaseTexture();
}

TEST_F(TextureTest, SixteenBitRowsStopAtTheRenderSize)
{
    constexpr int32_t kWidth = 2;
    constexpr int32_t kHeight = 2048;
    std::vector<uint16_t> rows(kWidth * kHeight);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each texel holds its row number plus one, so a written texel is never 0 and can't be
        // mistaken for an untouched one. Row 1024 would hold 1025 if the copy ran past the render
        // size.
        rows[i] = static_cast<uint16_t>(i / kWidth + 1);
    }
    CDxTexture texture;
    texture.Clear();
    ASSERT_EQ(
        texture.Create(kWidth, kHeight, reinterpret_cast<const uint8_t*>(rows.data()), nullptr, 3),
        1);
    std::vector<uint32_t> texels = Texels(texture);
    EXPECT_EQ(texels[1023 * kWidth], 1024u) << "row 1023 written";
    EXPECT_EQ(texels[1024 * kWidth], 0u) << "row 1024 not";
    EXPECT_EQ(texture.m_mark, 1) << "types 1, 4, 5 and 6 leave the mark clear; 3 sets it";
    texture.ReleaseTexture();
}

TEST_F(TextureTest, RenderTargetsTakeTheirFormatAndNoPoolSlot)
{
    struct Case {
        int32_t type;
        HostFormat format;
        uint8_t kind;
        uint8_t mark;
    };
    // Types 5, 6 and 1 share kTargetFallback although their formats differ, so the kind alone
    // doesn't tell the texel size of such a target.
    for (Case c : {Case{2, HostFormat::A8R8G8B8, CDxTexture::kTargetArgb, 1},
                   Case{5, HostFormat::R5G6B5, CDxTexture::kTargetFallback, 0},
                   Case{6, HostFormat::A8R8G8B8, CDxTexture::kTargetFallback, 0},
                   Case{1, HostFormat::A8R8G8B8, CDxTexture::kTargetFallback, 0}}) {
        CDxTexture texture;
        texture.Clear();
        ASSERT_EQ(texture.Create(64, 32, nullptr, nullptr, c.type), 1) << c.type;
        HostSurfaceDesc desc;
        OnDevice(
            [&](HostDevice& device) { ASSERT_TRUE(device.Describe(texture.m_surface, &desc)); });
        EXPECT_EQ(desc.format, c.format) << c.type;
        EXPECT_EQ(desc.width, 64);
        EXPECT_EQ(texture.m_rtKind, c.kind) << c.type;
        EXPECT_EQ(texture.m_format, CDxTexture::kFormatNone);
        EXPECT_EQ(texture.m_vmSlot, -1);
        EXPECT_EQ(texture.m_mark, c.mark) << c.type;
        texture.ReleaseTexture();
    }
}

TEST_F(TextureTest, ABindIsRecordedOncePerStageUntilTheStageChanges)
{
    CDxTexture texture;
    texture.Clear();
    ASSERT_EQ(texture.Create(1, 1, kPixel, nullptr, 0), 1);
    // State 18 comes before the binds of a row; 20 followed by 22 ends the row and has it
    // replayed.
    m_window->SetGuState(18, 0, 0);
    texture.Bind();
    texture.Bind();
    std::vector<stCueCommand> commands = Recorded();
    // The second Bind finds the texture already on stage 0 and adds nothing. What remains is one
    // pair: kind 3 names the pool slot, and kind 5 puts the fetched copy on the stage, so it has
    // to come second.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, 3);
    EXPECT_EQ(CueInt(commands[0].w[0]), texture.m_vmSlot);
    EXPECT_EQ(commands[1].kind, 5);
    EXPECT_EQ(commands[1].w[1], 0u) << "binds the copy the kind 3 fetches";
    EXPECT_EQ(texture.m_queueRefs, 1u);

    m_window->UnbindTexture0();
    texture.Bind();
    texture.Bind1();
    commands = Recorded();
    // Recorded returns the row from its start, so the first pair is counted again: one pair before
    // the unbind, one from rebinding stage 0 and one from Bind1. Each stage has its own
    // bound-texture entry, so Bind1 records although stage 0 holds the same texture.
    EXPECT_EQ(CountKind(commands, 3), 3);
    EXPECT_EQ(CountKind(commands, 5), 3);
    EXPECT_EQ(commands.back().w[0], 1u) << "stage 1";
    m_window->SetGuState(20, 0, 0);
    m_window->SetGuState(22, 0, 0);
    EXPECT_EQ(texture.m_queueRefs, 0u) << "the closed row lets go of the texture";

    // Releasing a texture bound to stage 1 makes the next stage-1 bind record.
    texture.ReleaseTexture();
    EXPECT_EQ(m_window->m_boundTexture[1], CWindow::kBoundChanged);
    EXPECT_EQ(m_window->m_boundTexture[0], CWindow::kBoundChanged);
}

TEST_F(TextureTest, AReleasedPictureStaysOnTheDeviceUntilTheRowsThatBindItAreDone)
{
    CDxTexture first;
    CDxTexture second;
    first.Clear();
    second.Clear();
    ASSERT_EQ(first.Create(1, 1, kPixel, nullptr, 0), 1);
    const int32_t slot = first.m_vmSlot;
    const int live = m_null->LiveObjects();
    m_window->SetGuState(18, 0, 0);
    first.Bind();
    first.ReleaseTexture();
    EXPECT_FALSE(first.m_texture) << "the object is free at once";
    EXPECT_EQ(m_null->LiveObjects(), live) << "the picture waits for the row";
    // The row still names the old slot by number. If that slot were reused now, the replay would
    // draw the second picture in place of the first.
    ASSERT_EQ(second.Create(1, 1, kPixel, kAlpha, 0), 1);
    EXPECT_NE(second.m_vmSlot, slot) << "the slot the row names is not handed out again";

    // Dropping the earlier calls makes the first SetTexture on stage 0 found below belong to the
    // replay of the recorded bind.
    m_null->ClearCalls();
    m_window->SetGuState(20, 0, 0);
    m_window->SetGuState(22, 0, 0);
    std::vector<HostDeviceCall> calls = m_null->TakeCalls();
    auto bind = std::find_if(calls.begin(), calls.end(), [](const HostDeviceCall& call) {
        return call.op == HostCallOp::SetTexture && call.a == 0;
    });
    ASSERT_NE(bind, calls.end());
    EXPECT_NE(bind->b, 0u) << "the replay drew with the picture's copy";
    EXPECT_EQ(m_texMgr.m_texPool.m_used[slot], 0) << "gone once the row was closed";
    EXPECT_EQ(m_null->LiveObjects(), live) << "the first picture and its copy went, the second came";
    second.ReleaseTexture();
}

TEST_F(TextureTest, ReadBackUsesTheTargetsRealSizeAndPitch)
{
    // The minimap's target: 256 x 256 drawn into a 512 x 256 R5G6B5 texture.
    RenderTargetInfo* info = m_window->CreateRenderTarget(256, 256, 0, 0, 0);
    ASSERT_NE(info, nullptr);
    CDxTexture* texture = m_texMgr.GetTexture(info->m_slot);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->m_width, 512);
    ASSERT_EQ(texture->SetAsRenderTarget(256, 256), 1);
    // Red over the left half only: a row read with the wrong pitch would
    // take black from the right half.
    OnDevice([](HostDevice& device) { device.Clear(HostClear::Target, 0xFFFF0000u, 1.0f); });
    std::vector<uint8_t> pixels(256 * 256 * 3, 0x55);
    ASSERT_EQ(texture->ReadBack(pixels.data()), 1);
    // The last pixel catches a wrong pitch: with texture rows of 512 x 2 = 1024 bytes, stepping by
    // 256 x 2 = 512 would look for row 255 at byte 130560, in the right half of row 127. Red 0xFF
    // is stored as the five bits 0x1F, and 0x1F << 3 gives back 0xF8, not 0xFF.
    for (size_t at : {size_t{0}, size_t{255 * 3}, size_t{(256 * 255 + 255) * 3}}) {
        EXPECT_EQ(pixels[at], 0x00) << at;
        EXPECT_EQ(pixels[at + 1], 0x00) << at;
        EXPECT_EQ(pixels[at + 2], 0xF8) << at << ": the texel 0xF800 reads as blue 0, red 0xF8";
    }
    m_window->DestroyRenderTarget(info);

    CDxTexture picture;
    picture.Clear();
    ASSERT_EQ(picture.Create(1, 1, kPixel, nullptr, 0), 1);
    EXPECT_EQ(picture.ReadBack(pixels.data()), 0) << "a picture is no render target";
    picture.ReleaseTexture();
}

TEST_F(TextureTest, UploadsAreClippedToTheTexture)
{
    CDxTexture texture;
    texture.Clear();
    ASSERT_EQ(texture.Create(4, 2, nullptr, nullptr, 3), 1);
    uint16_t palette[256] = {};
    for (int i = 0; i < 256; ++i) {
        palette[i] = static_cast<uint16_t>(0x100 + i);
    }
    // Columns 2-7 and rows 0-4 of indices: only columns 2-3 and rows 0-1 fit.
    std::vector<uint8_t> indices(6 * 5);
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<uint8_t>(i);
    }
    // The rectangle is given by its edges, with 6 bytes to a source row. Clipping must not change
    // that stride: the second row starts at index 6, so it gets palette entries 0x106 and 0x107,
    // not 0x102 and 0x103.
    ASSERT_EQ(texture.UploadIndexed(0, 0, 2, 0, 8, 5, 6, indices.data(), palette), 1);
    EXPECT_EQ(Texels(texture), (std::vector<uint32_t>{0, 0, 0x100, 0x101, 0, 0, 0x106, 0x107}));

    // Eight 32-bit pixels a row, two rows more than the texture has.
    std::vector<uint8_t> packed(8 * 4 * 4);
    for (size_t i = 0; i < packed.size(); i += 4) {
        packed[i] = 0xFF; // blue
    }
    packed[2] = 0xFF; // the first pixel also red
    ASSERT_EQ(texture.UploadPacked565(0, 0, 0, 0, 0, 4, 8 * 4, packed.data()), 1);
    EXPECT_EQ(Texels(texture), (std::vector<uint32_t>{0xF81F, 0x001F, 0x001F, 0x001F, 0x001F,
                                                      0x001F, 0x001F, 0x001F}));

    std::vector<uint16_t> rows(10 * 3, 0x1234);
    // With top edge 1 and bottom edge 3, texture row 1 is the only one that fits. Texels 4 and 7
    // are its two ends.
    ASSERT_EQ(
        texture.UploadRows16(0, 0, 0, 1, 10, 3, 20, reinterpret_cast<const uint8_t*>(rows.data())),
        1);
    std::vector<uint32_t> texels = Texels(texture);
    EXPECT_EQ(texels[0], 0xF81Fu) << "rows before the first row stay";
    EXPECT_EQ(texels[4], 0x1234u);
    EXPECT_EQ(texels[7], 0x1234u);

    CDxTexture wide;
    wide.Clear();
    ASSERT_EQ(wide.Create32(2, 2, nullptr, nullptr), 1);
    EXPECT_EQ(wide.UploadRows16(0, 0, 0, 0, 2, 2, 4, reinterpret_cast<const uint8_t*>(rows.data())),
              0)
        << "16-bit rows into a 32-bit picture are refused";
    wide.ReleaseTexture();
    texture.ReleaseTexture();
    EXPECT_EQ(
        texture.UploadRows16(0, 0, 0, 0, 2, 2, 4, reinterpret_cast<const uint8_t*>(rows.data())), 0)
        << "nothing to write into";
}

TEST_F(TextureTest, AnUploadMakesTheNextBindCopyThePictureAgain)
{
    CDxTexture texture;
    texture.Clear();
    ASSERT_EQ(texture.Create(2, 2, nullptr, nullptr, 3), 1);
    // TakeCalls empties the call list, so each count covers only what happened since the one
    // before.
    auto countUpdates = [this] {
        int32_t updates = 0;
        for (const HostDeviceCall& call : m_null->TakeCalls()) {
            updates += call.op == HostCallOp::UpdateTexture ? 1 : 0;
        }
        return updates;
    };
    List(1, [&] { texture.Bind(); });
    EXPECT_EQ(countUpdates(), 1);
    // Makes sure the Bind below is recorded and not skipped as already bound; otherwise a count of
    // 0 would not show that the copy was reused.
    m_window->m_boundTexture[0] = CWindow::kBoundNone;
    List(1, [&] { texture.Bind(); });
    EXPECT_EQ(countUpdates(), 0) << "the copy is reused";

    const uint16_t texel = 0x07E0;
    ASSERT_EQ(texture.UploadRows16(0, 0, 0, 0, 1, 1, 2, reinterpret_cast<const uint8_t*>(&texel)),
              1);
    EXPECT_FALSE(m_texMgr.m_texPool.m_copy[texture.m_vmSlot]) << "the old copy is gone";
    m_window->m_boundTexture[0] = CWindow::kBoundNone;
    List(1, [&] { texture.Bind(); });
    EXPECT_EQ(countUpdates(), 1) << "the changed picture is copied again";
    texture.ReleaseTexture();
}

} // namespace
