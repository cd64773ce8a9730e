#include "support/sample_scene.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"
#include "support/attack_script_asm.h"
#include "support/ent_file_writer.h"
#include "support/itc_writer.h"
#include "support/monster_scene.h"
#include "support/party_table_writer.h"
#include "support/sample_battle.h"
#include "support/sample_camp.h"
#include "support/sample_canvas.h"
#include "support/sample_combo_craft.h"
#include "support/sample_field.h"
#include "support/sample_field_glow.h"
#include "support/sample_fishing.h"
#include "support/sample_landmarks.h"
#include "support/sample_minimap.h"
#include "support/sample_notebook.h"
#include "support/sample_quests.h"
#include "support/sample_shops.h"
#include "support/sample_supplies.h"
#include "support/sample_town_map.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"

namespace sample_scene {

static_assert(kTutorialEnemyId == sample_notebook::kSecondMonster);

namespace {

// The walkers' looping function sits at a fixed offset past every table, as
// its jump names a file offset.
constexpr uint32_t kWalkerCodeAt = 0x4000;
constexpr uint32_t kGameTableCodeAt = 0x4800;
constexpr uint32_t kTerminalCodeAt = 0x5000;

std::vector<uint8_t> Code(const std::string& text, uint32_t base = 0)
{
    return AssembleScenario(text, base).bytes;
}

int32_t Thousandths(float v)
{
    return static_cast<int32_t>(v * 1000.0f);
}

// The figure of one chip column: a body of the member's flat colour
// standing kFigureFoot rows above the middle of the frame's bottom edge,
// transparent around it, under a head turned the way the column shows the
// character (column 2 its back, 6 its face, 0 and 4 its
// left and right profile, the odd columns between them).
std::string ChipFigure(uint32_t rgb, int32_t column)
{
    constexpr uint32_t kSkin = 0xFFF0D0B0u;
    constexpr uint32_t kHair = 0xFF403020u;
    constexpr uint32_t kEye = 0xFF202020u;
    SampleCanvas figure(kChipSide, kChipSide);
    const int32_t foot = kChipSide - kFigureFoot;
    figure.Fill(kFigureX0, foot - kFigureHeight, kFigureX1, foot, 0xFF000000u | rgb);
    const int32_t middle = (kFigureX0 + kFigureX1) / 2;
    const int32_t headY = foot - kFigureHeight - 5;
    // Turned from the back (0) through the right profile (2) to the face
    // (4) and the left profile (6).
    const int32_t turn = (column + 6) & 7;
    // Where the face looks across the picture: -1 left, 0 ahead, 1 right.
    const int32_t side = turn == 0 || turn == 4 ? 0 : (turn < 4 ? 1 : -1);
    figure.Disc(middle, headY, 5, kSkin);
    figure.Fill(middle - 5, headY - 5, middle + 6, headY - 2, kHair);
    if (turn == 0 || turn == 1 || turn == 7) {
        // Seen from behind: hair over the head, a little cheek on the side
        // it turns to.
        figure.Disc(middle - side, headY, 5, kHair);
        return figure.Itp();
    }
    if (turn == 2 || turn == 6) {
        // A profile: one eye and the nose on the side it looks to, the hair
        // down the back of the head.
        figure.Fill(side > 0 ? middle - 5 : middle + 2, headY - 3,
                    side > 0 ? middle - 1 : middle + 6, headY + 3, kHair);
        figure.Fill(middle + 2 * side, headY, middle + 2 * side + 2, headY + 2, kEye);
        figure.Fill(side > 0 ? middle + 5 : middle - 6, headY + 1,
                    side > 0 ? middle + 7 : middle - 4, headY + 3, kSkin);
        return figure.Itp();
    }
    // From the front or half turned: two eyes and a mouth, moved towards the
    // side it looks to.
    const int32_t shift = 2 * side;
    figure.Fill(middle - 3 + shift, headY, middle - 1 + shift, headY + 2, kEye);
    figure.Fill(middle + 2 + shift, headY, middle + 4 + shift, headY + 2, kEye);
    figure.Fill(middle - 1 + shift, headY + 3, middle + 2 + shift, headY + 4, 0xFFA04040u);
    return figure.Itp();
}

// The container's frames in rows of eight columns, one per way the figure
// is seen (the field picks the column from the character's facing and the
// camera), every row alike.
std::string ChipContainer(uint32_t rgb)
{
    constexpr int32_t kColumns = 8;
    std::vector<std::string> images;
    for (int32_t column = 0; column < kColumns; ++column) {
        images.push_back(ChipFigure(rgb, column));
    }
    return WriteRepeatingItc(images, kChipFrameParams);
}

// The sample battle's variant: `enemies` (1 or 2) slimes at the enemy cells,
// the battle music and AT-bonus weights that leave most turns plain, with a
// few HP and EP recoveries and no chain attack.
ScnBattleVariantSpec SlimeVariant(int enemies)
{
    ScnBattleVariantSpec variant;
    variant.weight = kBattleWeight;
    variant.enemies[0] = kEnemyId;
    variant.placement[0] = {kEnemyCell[0], kEnemyCell[1], kEnemyFacing};
    variant.ambushPlacement[0] = {kAmbushCell[0], kAmbushCell[1], kEnemyFacing};
    if (enemies > 1) {
        variant.enemies[1] = kEnemyId;
        variant.placement[1] = {kSecondEnemyCell[0], kSecondEnemyCell[1], kEnemyFacing};
        variant.ambushPlacement[1] = {kSecondAmbushCell[0], kSecondAmbushCell[1], kEnemyFacing};
    }
    variant.bgm = kBattleBgm;
    variant.bonusWeights = kSlimeBonusWeights;
    return variant;
}

} // namespace

int CatChr(int walkers)
{
    return sample_shops::WorkshopChr(walkers) + 1;
}

int MonsterChr(int walkers)
{
    return CatChr(walkers) + 1;
}

int TutorialMonsterChr(int walkers)
{
    return MonsterChr(walkers) + 1;
}

int ChainChr(int walkers)
{
    return TutorialMonsterChr(walkers) + 1;
}

int ChainCompanionChr(int n, int walkers)
{
    return ChainChr(walkers) + 1 + n;
}

int GameTableChr(int walkers)
{
    return 8 + 1 + walkers;
}

std::string GameTableTalk()
{
    const std::string call = " " + std::to_string(kGameTableWork) + " 0 0 0 0 0 0 0\n";
    const std::string flag = std::to_string(kMedalGiftFlag);
    return "talk_begin 254\nif [f" + flag + " !] given\ntext 254 \"#" +
           std::to_string(kHostFace) + "F" + kHostGreeting +
           "\"\nwait_text_key\nset_system_work 75 [s75 " + std::to_string(kMedalGift) +
           " +]\nset_flag " + flag +
           "\ngiven:\n"
           "menu 0 0xFFFF 0xFFFF 1 Poker\\nBlackjack\\nSlots\\nRoulette\\nLeave\\n\n"
           "wait_menu 3\nclose_menu 0\ntalk_end 254\n"
           "switch [w3] 0:poker 1:blackjack 2:slots 3:roulette done\n"
           "poker:\ncall_C 11" +
           call + "goto done\nblackjack:\ncall_C 12" + call + "goto done\nslots:\ncall_C 17" +
           call + "goto done\nroulette:\ncall_C 18" + call + "done:\nfade_in 300 0\nend\n";
}

std::string VillagerTalk()
{
    const std::string flag = std::to_string(kVillagerGiftFlag);
    return "talk_begin 254\nif [f" + flag + " !] given\ntext 254 \"#" +
           std::to_string(kVillagerFace) + "F" + kVillagerGreeting +
           "\"\nmenu 0 0xFFFF 0xFFFF 0 Yes\\nNo\\n\nwait_menu 3\nclose_menu 0\nwait_text_key\n"
           "switch [w3] 0:gift done\ngift:\nadd_item " +
           std::to_string(sample_camp::kTonic) + " 3\nadd_item " +
           std::to_string(sample_camp::kBronzeSword) + " 1\nadd_item " +
           std::to_string(sample_camp::kSteelSword) + " 1\nset_flag " + flag + "\nname2 255\ntext 255 \"" +
           kVillagerGift + "\"\nwait_text_key\ngoto done\ngiven:\ntext 254 \"#" +
           std::to_string(kVillagerFace) + "F" + kVillagerFarewell +
           "\"\nwait_text_key\ndone:\n" + sample_quests::FinishFirstRequest() +
           "talk_end 254\nend\n";
}

// A face picture: a `faceRgb` disc with eyes and a mouth on `backRgb`.
std::string FacePicture(uint32_t faceRgb, uint32_t backRgb)
{
    SampleCanvas sheet(128, 128, 0xFF000000u | backRgb);
    sheet.Disc(56, 56, 34, 0xFF000000u | faceRgb);
    sheet.Fill(44, 48, 50, 54, 0xFF202020u);
    sheet.Fill(62, 48, 68, 54, 0xFF202020u);
    sheet.Fill(48, 70, 64, 74, 0xFFA04040u);
    return sheet.Itp();
}

std::vector<std::string> Names()
{
    return {"Arin", "Bel", "Cora", "Dax"};
}

std::vector<std::pair<std::string, std::string>> Files(int walkers)
{
    sample_field::stOptions field;
    field.floorGrid = true;
    field.mapNode = "MAP060";
    field.fences = {sample_landmarks::PondFence()};
    std::vector<std::pair<std::string, std::string>> files = sample_field::Files(field);
    // The field's placement with the objects that mark the terminal and the
    // fishing spot.
    Op2Desc placement = sample_field::Placement(field);
    for (const Op2ObjectDesc& landmark : sample_landmarks::Objects()) {
        placement.objects.push_back(landmark);
    }
    for (auto& [name, bytes] : files) {
        if (name == sample_field::kPlacementName) {
            bytes = WriteOp2(placement);
        }
    }
    for (auto& file : sample_landmarks::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_field_glow::Files()) {
        files.push_back(std::move(file));
    }
    ScnFileBuilder scene;
    scene.id = kNewGameScene;
    scene.mapFolder = "test";
    scene.mapModel = "test";
    ScnEntrySpec start;
    start.party = {Thousandths(kStartX), 0, Thousandths(kStartY)};
    start.facing = kStartFacing;
    start.place = sample_town_map::kFieldNumber;
    start.initSlot = 0;
    start.initFunction = 0;
    scene.entries = {start};
    scene.markers = sample_minimap::Markers(kStartX, kStartY);
    scene.Function(Code("end\n")); // 0: init, assembled below
    // 1: the NPC's talk: its greeting beside its face and a choice; taking
    // the offer hands out the camp's sample items and finishes the first
    // request.
    scene.Function(Code(VillagerTalk())); // placed below
    ScnNpcSpec npc;
    npc.pos = {Thousandths(kNpcX), 0, Thousandths(kNpcY)};
    npc.talkSlot = 0;
    npc.talkFunction = 1;
    npc.flags = kPersonFlags;
    npc.name = "villager";
    scene.npcs.push_back(npc);
    // Walkers roam the floor on either side of the wall's near half.
    scene.functions.push_back(ScnFunctionSpec{
        Code("roam:\nwalk_random 254 -15000 -15000 15000 15000 30\ngoto roam\n", kWalkerCodeAt),
        kWalkerCodeAt});
    for (int i = 0; i < walkers; ++i) {
        ScnNpcSpec walker;
        walker.pos = {Thousandths(-12.0f + 3.0f * static_cast<float>(i % 8)), 0,
                      Thousandths(-12.0f + 8.0f * static_cast<float>(i / 8))};
        walker.initSlot = 0;
        walker.initFunction = 2;
        walker.flags = kPersonFlags;
        walker.name = "walker" + std::to_string(i);
        scene.npcs.push_back(walker);
    }
    // The game table: its talk offers the casino games.
    scene.functions.push_back(
        ScnFunctionSpec{Code(GameTableTalk(), kGameTableCodeAt), kGameTableCodeAt});
    ScnNpcSpec table;
    table.pos = {Thousandths(kGameTableX), 0, Thousandths(kGameTableY)};
    table.talkSlot = 0;
    table.talkFunction = 3;
    table.modelBase = 1;
    table.flags = kPersonFlags;
    table.name = "game table";
    scene.npcs.push_back(table);
    // The fishing spot: a look point whose examination runs the fishing
    // game (function 4).
    scene.Function(Code(sample_fishing::SpotFunction()));
    ScnActionPointSpec spot;
    spot.pos = {Thousandths(sample_fishing::kLookX), 0, Thousandths(sample_fishing::kLookY)};
    spot.radius = Thousandths(sample_fishing::kLookRadius);
    spot.slot = 0;
    spot.function = 4;
    scene.actionPoints.push_back(spot);
    // The quest terminal: a look point whose examination opens it
    // (function 5).
    scene.functions.push_back(
        ScnFunctionSpec{Code(sample_quests::TerminalFunction(), kTerminalCodeAt), kTerminalCodeAt});
    ScnActionPointSpec terminal;
    terminal.pos = {Thousandths(sample_quests::kTerminalX), 0,
                    Thousandths(sample_quests::kTerminalY)};
    terminal.radius = Thousandths(sample_quests::kLookRadius);
    terminal.slot = 0;
    terminal.function = 5;
    scene.actionPoints.push_back(terminal);
    // The shops' keepers behind the game table (functions 6 to 8), in the
    // sixth to eighth models.
    constexpr uint8_t kKeeperModel = 5;
    const size_t keeperTalks = sample_shops::AddKeepers(scene, kKeeperModel);
    // The lost cat after them: its talk and its init (functions 9 and 10),
    // in the ninth model.
    constexpr uint8_t kCatModel = kKeeperModel + std::size(sample_shops::kKeeperChipId);
    const size_t catTalk = scene.functions.size();
    scene.Function(Code(sample_quests::CatTalk()));
    scene.Function(Code(sample_quests::CatInit())); // placed below
    ScnNpcSpec cat;
    cat.pos = {Thousandths(sample_quests::kCatX), 0, Thousandths(sample_quests::kCatY)};
    cat.talkSlot = 0;
    cat.talkFunction = static_cast<uint8_t>(catTalk);
    cat.initSlot = 0;
    cat.initFunction = static_cast<uint8_t>(catTalk + 1);
    cat.modelBase = kCatModel;
    // A figure facing the camera as the people are: turned to a leader who
    // comes from the side, a flat card would stand edge on to the camera.
    cat.flags = kPersonFlags;
    cat.name = "cat";
    scene.npcs.push_back(cat);
    // The villager's chip is the first model, the host's the second. A
    // monster symbol stands in its model and the next: the first monster in
    // the third and fourth, the tutorial monster in the fourth and fifth,
    // all the monster's chip.
    const auto monsterChip = static_cast<int32_t>(kMonsterChipId);
    scene.models = {static_cast<int32_t>(kVillagerChipId), static_cast<int32_t>(kHostChipId),
                    monsterChip, monsterChip, monsterChip};
    for (const uint32_t keeper : sample_shops::kKeeperChipId) {
        scene.models.push_back(static_cast<int32_t>(keeper));
    }
    scene.models.push_back(static_cast<int32_t>(sample_quests::kCatChipId));
    MonsterBehaviourSpec behaviour;
    behaviour.aiType = MonsterBehaviour::kStationary;
    behaviour.speed = 0;
    behaviour.wanderRadius = 0;
    ScnMonsterSpec monster;
    monster.pos = {Thousandths(kMonsterX), 0, Thousandths(kMonsterY)};
    monster.model = 2;
    monster.battleSet = MonsterBehaviourBytes(behaviour);
    monster.battle.mapName = kBattleMap;
    monster.battle.variants = {SlimeVariant(2)};
    scene.monsters.push_back(monster);
    // The tutorial monster: the same stance, one slime, tutorial kind 2.
    MonsterBehaviourSpec tutorialBehaviour = behaviour;
    tutorialBehaviour.battleField = kTutorialKind;
    ScnMonsterSpec tutorial;
    tutorial.pos = {Thousandths(kTutorialMonsterX), 0, Thousandths(kTutorialMonsterY)};
    tutorial.model = 3;
    tutorial.battleSet = MonsterBehaviourBytes(tutorialBehaviour);
    tutorial.battle.mapName = kBattleMap;
    ScnBattleVariantSpec lesson;
    lesson.weight = kBattleWeight;
    lesson.enemies[0] = kTutorialEnemyId;
    lesson.placement[0] = {kTutorialEnemyCell[0], kTutorialEnemyCell[1], kEnemyFacing};
    lesson.ambushPlacement[0] = {kAmbushCell[0], kAmbushCell[1], kEnemyFacing};
    lesson.bgm = kBattleBgm;
    lesson.bonusWeights = kTutorialBonusWeights;
    tutorial.battle.variants = {lesson};
    scene.monsters.push_back(tutorial);
    // The chain: all three symbols notice the leader and stay where they
    // are, so that whichever one the party touches, the other two are
    // chasing it and follow in the chain.
    MonsterBehaviourSpec watcher;
    watcher.aiType = MonsterBehaviour::kRoaming;
    watcher.halfAngle = 255;
    watcher.wanderRadius = 10;
    watcher.speed = 0;
    ScnMonsterSpec chain = monster;
    chain.pos = {Thousandths(kChainX), 0, Thousandths(kChainY)};
    chain.battleSet = MonsterBehaviourBytes(watcher);
    chain.battle.variants = {SlimeVariant(1)};
    scene.monsters.push_back(chain);
    for (const float side : {-kChainCompanionGap, kChainCompanionGap}) {
        ScnMonsterSpec companion = monster;
        companion.pos = {Thousandths(kChainCompanionX), 0, Thousandths(kChainY + side)};
        companion.battleSet = MonsterBehaviourBytes(watcher);
        scene.monsters.push_back(companion);
    }
    // The init gives the fishing tackle, the party's art and combination
    // craft and the new game's supplies once:
    // its jumps name file offsets, so it is assembled where the first build
    // put it (right after the function table, whatever its size).
    // The villager's talk, right after it, is assembled where the second
    // build puts it.
    ScnLayout layout;
    scene.Build(&layout);
    scene.functions[0].code = Code(
        sample_fishing::StockTackle() + sample_battle::SCraftInit() + sample_battle::LearnArts() +
            sample_battle::LearnCrafts() +
            sample_combo_craft::LearnCrafts() + sample_supplies::NewGameInit(),
        layout.functions[0]);
    scene.Build(&layout);
    scene.functions[1].code = Code(VillagerTalk(), layout.functions[1]);
    sample_shops::PlaceTalks(scene, layout, keeperTalks);
    scene.functions[catTalk + 1].code = Code(sample_quests::CatInit(), layout.functions[catTalk + 1]);
    const std::vector<uint8_t> scenario = scene.Build();
    files.emplace_back("scena/m3000.bin", std::string(scenario.begin(), scenario.end()));
    // The map's one camera preset, which its camera region selects: the
    // camera looks down on the party from behind and above.
    EntFileBuilder entFile;
    CameraNodePreset camera{};
    camera.m_afBase[1] = -1.0f;
    camera.m_afAngle[0] = 30.0f;
    camera.m_fDistance = 12.0f;
    camera.m_fFov = 0.7853982f;
    entFile.presets = {camera};
    const std::vector<uint8_t> ent = entFile.Build();
    files.emplace_back("ent/test.ent", std::string(ent.begin(), ent.end()));
    std::vector<stNameRow> names;
    for (int n = 0; n < kPartyMembers; ++n) {
        const uint32_t id = kPartyChipId + static_cast<uint32_t>(n);
        names.push_back({static_cast<uint16_t>(n), Names()[static_cast<size_t>(n)], id, id,
                         sample_battle::kPartyDataId + static_cast<uint32_t>(n)});
        files.emplace_back(std::string("chr/") + CGlobal::GetChrTexName(static_cast<int>(id)) +
                               ".itc",
                           ChipContainer(kPartyChipRgb[n]));
    }
    files.emplace_back("text/t_name._dt", NameTable(names));
    const std::pair<int32_t, std::string> faces[] = {
        {kVillagerFace, FacePicture(kVillagerFaceRgb, kVillagerFaceBackRgb)},
        {kHostFace, FacePicture(kHostFaceRgb, kHostFaceBackRgb)},
    };
    for (const auto& [number, picture] : faces) {
        char face[32];
        std::snprintf(face, sizeof(face), "face/ka%05d.itp", number);
        files.emplace_back(face, picture);
    }
    std::vector<std::pair<uint32_t, uint32_t>> chips = {
        {kMonsterChipId, kMonsterRgb}, {kVillagerChipId, kVillagerRgb}, {kHostChipId, kHostRgb}};
    for (size_t k = 0; k < std::size(sample_shops::kKeeperChipId); ++k) {
        chips.emplace_back(sample_shops::kKeeperChipId[k], sample_shops::kKeeperRgb[k]);
    }
    for (const auto& [id, rgb] : chips) {
        files.emplace_back(
            std::string("chr/") + CGlobal::GetChrTexName(static_cast<int>(id)) + ".itc",
            ChipContainer(rgb));
    }
    // Each member's field attack: two frames of a swing, then it ends, drawn
    // from the member's attack sprites (the member's own figure).
    const std::vector<uint8_t> attack =
        AttackScriptAsm().Frame(1).Wait(kAttackMs / 2).Frame(2).Wait(kAttackMs / 2).End().Bytes();
    for (int n = 0; n < kPartyMembers; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "system/fachr%03d._bn", n);
        files.emplace_back(name, std::string(attack.begin(), attack.end()));
        const uint32_t id = kAttackChipId + static_cast<uint32_t>(n) * 0x100u;
        files.emplace_back(std::string("chr/") + CGlobal::GetChrTexName(static_cast<int>(id)) +
                               ".itc",
                           ChipContainer(kPartyChipRgb[n]));
    }
    return files;
}

} // namespace sample_scene
