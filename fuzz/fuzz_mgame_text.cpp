// The minigame text table "text/t_mgame._dt" comes from the data files,
// served through the file layer's lending slot. Every record number the
// offset table can name, and a few past it, is read as each kind of record
// and set into a game sprite; a message's two texts must end inside the
// bytes given. A table with a record is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/minigame/cminigame.h"

namespace {

bool Inside(const char* text, const std::vector<uint8_t>& bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    return p >= bytes.data() && p + std::strlen(text) < bytes.data() + bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzGlobal();
    std::vector<uint8_t> bytes = ReadLentBytes("t_mgame._dt", data, size);
    CMiniGame game{};
    game.Bind();
    game.m_pText = bytes.data();
    game.m_dwTextSize = static_cast<uint32_t>(bytes.size());
    CMiniGameSprite sprite;
    sprite.m_pGame = &game;
    const CMgameText text = game.Text();
    const int count = text.RecordCount();
    MarkFuzzInputRead(count > 0);
    for (int n = -1; n < count + 2; ++n) {
        if (const auto m = text.Message(n)) {
            if (!Inside(m->speaker, bytes) || !Inside(m->text, bytes)) {
                std::abort();
            }
        }
        sprite.SetSpriteFromRecord(n);
        sprite.SetSpriteUVFromRecord(n);
        sprite.SetSpritePosFromRecord(n);
        sprite.SetSpriteScaleFromRecord(n);
        sprite.SetSpriteColourFromRecord(n);
    }
    game.m_pText = nullptr;
    game.m_dwTextSize = 0;
    return 0;
}
