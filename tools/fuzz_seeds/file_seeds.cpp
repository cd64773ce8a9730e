// Seeds of the save files, the packs, the pack tool's inputs, scenario code
// and the sound process's records.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_seeds.h"
#include "game/main/savedata/cssavedata.h"
#include "host/sound/sound_message.h"
#include "support/cclm_builder.h"
#include "support/eff_writer.h"
#include "support/list_text_writer.h"
#include "support/save_record_writer.h"
#include "support/scenario_asm.h"

namespace {

// A game a little way in: two members, money, a flag and an accepted quest.
std::string GameRecord()
{
    auto save = std::make_unique<CSSaveData>();
    // 255 stands for a free place here: the two members set below have the numbers 0 and 1, so
    // zero could not mark one.
    for (uint16_t& member : save->m_Party) {
        member = 255;
    }
    save->m_Party[0] = 0;
    save->m_Party[1] = 1;
    save->m_Money = 1500;
    save->SetFlag(12);
    save->m_Quest[0][2] = 0x02;
    GameRecordExtras extras;
    // The play time and date are fixed because the check mode compares seeds byte for byte, and a
    // clock reading would make this one stale at once.
    extras.playSeconds = 3600;
    extras.year = 2024;
    extras.month = 5;
    extras.day = 17;
    return WriteGameRecord(*save, extras);
}

std::string SystemRecord()
{
    SystemRecordValues values;
    values.option = 0x17;
    values.bgmLevel = 6;
    values.seStep = 6;
    values.bestChapter = 2;
    return WriteSystemRecord(values);
}

// The effect a pack lists with its texture, model and sound.
std::string Effect()
{
    EffFileDesc desc;
    desc.textures[0] = "fx_ring.itp";
    EffTrackDesc ring;
    ring.name = "ring";
    // The track refers to its texture by index, so 0 picks fx_ring.itp from the table above.
    ring.texIndex = 0;
    ring.flags = 1;
    ring.seId = 12;
    desc.tracks[0] = ring;
    return WriteEff(desc);
}

std::string Scenario()
{
    std::string error;
    const std::vector<uint8_t> file = BuildScenarioFile(
        {"call 0 1\nload_effect 0 e.eff\nsleep 100\nend", "text 0 #7F\nend"}, &error);
    // Main gathers all the seeds before it touches the corpus, so leaving here changes no file in
    // it.
    if (!error.empty()) {
        std::cerr << "varnel_fuzz_seeds: the scenario seed does not assemble: " << error << "\n";
        std::exit(1);
    }
    return std::string(file.begin(), file.end());
}

std::string SoundRequest()
{
    stSoundRequest request{};
    request.count = 3;
    request.messages[0] = SoundSlotMessage(0, 300);
    request.messages[1] = SoundCommandMessage(kSoundCmdPlaySe, 0);
    // The count above already promises three messages, so a name that cannot be turned into one
    // stops the program instead of reaching the seed.
    if (!SoundNameMessage("yr7se001", &request.messages[2])) {
        std::exit(1);
    }
    // The buffer starts at the largest request size to give the encoder room, then shrinks to the
    // length it returns, so no padding follows the encoded bytes.
    std::string out(kSoundMaxRequestSize, '\0');
    out.resize(SoundEncodeRequest(request, reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
}

std::string SoundReply()
{
    stSoundReply reply{};
    reply.count = 2;
    reply.results[0] = 1;
    reply.results[1] = 0;
    std::string out(kSoundMaxReplySize, '\0');
    out.resize(SoundEncodeReply(reply, reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
}

} // namespace

// The packed entry below goes through the engine's LZ encoder, so the core and the file system
// must be started before this is called, as main does.
std::vector<FuzzSeed> FileSeeds()
{
    // Equal bytes in a long run compress well, so the packed entry differs clearly from the raw
    // one stored beside it.
    const std::string pattern(3000, 'p');
    return {
        {"adr_archive", "raw_and_packed",
         CCLmBuilder().Raw("map01.dat", "the map").Packed("big.dat", pattern).Build()},
        {"pack_gatherers", "effect", Effect()},
        {"pack_list_text", "system_pack",
         ListTextWriter()
             .Comment("the system pack")
             .Line("system/white.itp")
             .Line("  etc/c_font.itp // the font sheet")
             .Exit()
             .Bytes(true)},
        {"pack_scan", "calls_and_loads", Scenario()},
        // The harness picks the game record (check words made to match), the
        // system record, info.txt and last.txt by the leading byte.
        {"save_files", "game_record", std::string(1, '\1') + GameRecord()},
        {"save_files", "system_record", std::string(1, '\2') + SystemRecord()},
        {"save_files", "info",
         std::string(1, '\3') + WriteInfoText("Chapter 1", "Harbour", "Lv 5", "2024/05/17")},
        {"save_files", "last", std::string(1, '\4') + WriteLastText(3, 1, false)},
        {"sound_message", "play_effect", SoundRequest()},
        {"sound_message", "replies", SoundReply()},
    };
}
