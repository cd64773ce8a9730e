/*
 * Translates scenario assembler text into the bytes of scenario functions and packs several of
 * them into one scenario file. AssembleScenario feeds an Assembler line by line; Line notes a
 * label or passes the tokens to Command, which looks the name up in kRows and writes the opcode
 * and operands. A label used as a target is written as four zero bytes and filled in by Finish, so
 * jumps may point forward. Errors do not stop the work: the first message is kept, and a caller
 * has to look at it before using the bytes. BuildScenarioFile assembles each function at its final
 * file offset, because jump targets are absolute.
 */
#include "support/scenario_asm.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The operand row of each command: u8, u16, u32 (also a label), i32 (a
// signed number), expr, the fork's chr/thread pair, #N a fixed byte N that
// takes no operand, and a closing `list`: a count byte and the remaining
// operands as bytes.
// A closing `words`: the remaining operands as 16-bit words, no count.
// A `text` operand is a token without blanks, written with its terminator.
// An `items` operand (a menu's item text) is one too, with %HH a raw byte.
struct Row {
    // Several names may share one opcode and differ in their operand forms, as partner_get and
    // partner_set do with 0xCD.
    const char* name;
    uint8_t opcode;
    const char* operands;
};

// Operand kinds are written in the order listed: "add_item 45 1" becomes 3F 2D 00 01 00, and
// "quest_set_step 7 3" becomes 29 07 00 01 03 00, where the 01 comes from #1. A new command needs
// just a row here as long as it uses existing kinds. A kind that Command does not know is handled
// like u32, so a misspelt one raises no error.
constexpr Row kRows[] = {
    {"end", 0x00, ""},
    {"return", 0x01, ""},
    {"if", 0x02, "expr u32"},
    {"goto", 0x03, "u32"},
    {"switch", 0x04, "switch"},
    {"call", 0x05, "u8 u8"},
    {"new_scene", 0x06, "u32 u8 u8 u8"},
    {"idle", 0x07, ""},
    {"sleep", 0x08, "u16"},
    // Music, sound, quest, party and item commands; the quest commands'
    // operand forms by mode, quest_list's numbers as 16-bit words.
    {"play_bgm", 0x1E, "u16 u8"},
    {"play_map_bgm", 0x1F, ""},
    {"bgm_volume", 0x20, "u8 u32"},
    {"stop_bgm", 0x21, "u32"},
    {"wait_bgm", 0x22, ""},
    {"sound", 0x23, "u16 u8 u8 u8"},
    {"stop_sound", 0x24, "u16"},
    {"sound_pitch", 0x25, "u16 u8"},
    {"sound_distance", 0x26, "u16 i32 i32 i32 u32 i32 u8 u32"},
    {"sound_load", 0x27, "u16"},
    {"wait_frame", 0x28, ""},
    {"quest_set", 0x29, "u16 u8"},
    {"quest_set_step", 0x29, "u16 #1 u16"},
    {"quest_clear_step", 0x29, "u16 #2 u16"},
    {"quest_clear_flags", 0x29, "u16 #3 u8"},
    {"quest_set_flags", 0x29, "u16 #4 u8"},
    {"quest_test_step", 0x2A, "u16 #1 u16"},
    {"quest_test_flags", 0x2A, "u16 #0 u8"},
    {"quest_list", 0x2B, "words"},
    {"quest_add_bp", 0x2C, "u16 u16"},
    {"quest_add_bp2", 0x2D, "u16 u16"},
    {"party_add", 0x2E, "u8 u8 u8"},
    {"party_separate", 0x2F, "u8 u8"},
    {"party_clear", 0x30, ""},
    {"reset_party_train", 0x31, "u8"},
    {"party_param", 0x32, "u8 u8 u16"},
    {"chr_magic", 0x35, "u8 u16"},
    {"chr_craft", 0x36, "u8 u16"},
    {"load_field_attack", 0x37, ""},
    {"quartz_slot_level", 0x38, "u8 u8"},
    {"quartz_slot_set", 0x38, "u8 u8 u8"},
    {"add_vyrite", 0x39, "u8 u16"},
    {"sub_vyrite", 0x3A, "u8 u16"},
    {"add_money", 0x3B, "u16"},
    {"sub_money", 0x3C, "u16"},
    {"add_rank_points", 0x3D, "u16"},
    {"sub_rank_points", 0x3E, "u16"},
    {"add_item", 0x3F, "u16 u16"},
    {"remove_item", 0x40, "u16 u16"},
    {"item_count", 0x41, "u16 u8"},
    {"equip", 0x42, "u8 u16 u8"},
    {"party_slot", 0x43, "u8"},
    {"execute", 0x44, "u16 u8 u8 u8"},
    {"stop_thread", 0x45, "u16 u8"},
    {"fork", 0x46, "fork"},
    {"fork_loop", 0x47, "fork"},
    {"wait_thread", 0x48, "u16 u8"},
    {"refresh_mapobj", 0x49, ""},
    {"event", 0x4A, "u8 u8"},
    {"suspend_thread", 0x4B, "u16 u8"},
    {"resume_thread", 0x4C, "u16 u8"},
    {"reserved_4d", 0x4D, ""},
    {"set_work", 0x4E, "u16 expr"},
    {"reserved_4f", 0x4F, ""},
    {"set_system_work", 0x50, "u8 expr"},
    {"reserved_51", 0x51, ""},
    {"set_chr_work", 0x52, "u16 u8 expr"},
    {"turn_to_chr", 0x91, "u16 u16 u16"},
    {"turn_to_point", 0x92, "u16 u32 u32 u16"},
    {"turn_to_angle", 0x93, "u16 u16 u16"},
    {"walk_random", 0x94, "u16 u32 u32 u32 u32 u32"},
    {"walk_to", 0x95, "u16 u32 u32 u32 u32 u8"},
    {"move_to", 0x96, "u16 u32 u32 u32 u32 u8"},
    {"walk_by", 0x97, "u16 u32 u32 u32 u32 u8"},
    {"move_by", 0x98, "u16 u32 u32 u32 u32 u8"},
    {"walk_to_chr", 0x99, "u16 u16 u32 u32 u8"},
    {"move_to_chr", 0x9A, "u16 u16 u32 u32 u8"},
    {"move_dir", 0x9B, "u8 u16 u16 u32 u32 u8"},
    {"set_flag", 0xA9, "u16"},
    {"clear_flag", 0xAA, "u16"},
    {"test_flag", 0xAB, "u16"},
    {"wait_flag_clear", 0xAC, "u16"},
    {"wait_flag_set", 0xAD, "u16"},
    {"wait_work", 0xAE, "u16 u16"},
    {"chr_restart", 0x8B, "u16"},
    {"set_chr_base", 0x8C, "u16 u8"},
    {"chr_pattern", 0x8D, "u16 u8"},
    {"chr_name", 0x8E, "u16 text"},
    {"chr_set_pos", 0x8F, "u16 i32 i32 i32 u16"},
    {"chr_set_pos_ground", 0x90, "u16 i32 i32 i32 u16"},
    {"chr_set_flags", 0xA2, "u16 u16"},
    {"chr_clear_flags", 0xA3, "u16 u16"},
    {"obj_set_flags", 0xA4, "u16 u16"},
    {"obj_clear_flags", 0xA5, "u16 u16"},
    {"jump", 0x9C, "u16 i32 i32 i32 i32 i32"},
    {"jump_to", 0x9D, "u16 i32 i32 i32 i32 i32"},
    {"orbit", 0x9E, "u16 i32 i32 i32 i32 u16"},
    {"path_begin", 0x9F, "#0 u16"},
    {"path_point", 0x9F, "#1 i32 i32 i32"},
    {"path_go", 0x9F, "#2 u16 i32 u8"},
    {"chr_anime", 0xA0, "u16 u16 u8 u8"},
    {"chr_anime_list", 0xA1, "u16 u16 list"},
    {"chr_shake", 0xA6, "u16 i32 i32 u32 i32"},
    {"chr_color", 0xA7, "u16 u8 u8 u8 u8 u32"},
    {"chr_color_rgb", 0xA8, "u16 u8 u8 u8 u32"},
    // Script menus, emotion balloons and look points.
    {"menu", 0x5E, "u16 u16 u16 u8 items"},
    {"wait_menu", 0x5F, "u16"},
    {"close_menu", 0x60, "u16"},
    {"emotion", 0x63, "u16 i32 i32 u8 u8 i32 u8"},
    {"stop_emotion", 0x64, "u16"},
    {"set_look_point_flags", 0x65, "u8 u16"},
    {"clear_look_point_flags", 0x66, "u8 u16"},
    {"menu_prepare", 0xCE, "#0 u8"},
    {"menu_add", 0xCE, "#1 u8 text"},
    {"menu_show", 0xCE, "#2 u8 u16 u16 u8"},
    {"menu_disable", 0xCE, "#3 u8 u8"},
    {"menu_style", 0xCE, "#4 u8 u8"},
    {"menu_cursor", 0xCE, "#5 u8 u8"},
    // Conversation, message, camera and map-object commands.
    {"talk_begin", 0x53, "u16"},
    {"talk_end", 0x54, "u16"},
    {"text", 0x55, "u16 text"},
    {"next_frame", 0x56, ""},
    {"wait_key", 0x57, "u8"},
    {"report_text", 0x58, "u16 u16 u16 text"},
    {"wait_text_key", 0x59, ""},
    {"wait_text_close", 0x5A, ""},
    {"set_text_layout", 0x5B, "u16 u16 u16 u16"},
    {"chr_text", 0x5C, "u16 text"},
    {"named_text", 0x5D, "u16 text text"},
    {"name", 0x61, "text"},
    {"name2", 0x62, "u16"},
    {"camera_eye_mode", 0x67, "u16"},
    {"camera_target", 0x68, "i32 i32 i32 u32"},
    {"camera_node", 0x69, "u8 u16"},
    {"camera_target_chr", 0x6A, "u16 u32"},
    {"camera_follow", 0x6B, "u16"},
    {"camera_distance", 0x6C, "i32 u32"},
    {"camera_rotate", 0x6D, "u16 u16 u16 u32"},
    {"camera_fov", 0x6E, "i32 u32"},
    {"mapobj_frame", 0x70, "u8 u16"},
    {"mapobj_play", 0x71, "u8 u16 u16 u16 u32"},
    {"mapobj_set_flags", 0x72, "u8 u32"},
    {"mapobj_clear_flags", 0x73, "u8 u32"},
    {"mapobj_frame_rate", 0x74, "u16 u8"},
    {"mapobj_link_chr", 0x78, "u8 u16"},
    {"wait_mapobj", 0x79, "u16"},
    // Character model and map-object commands; the node command's forms by
    // its command byte.
    {"mapobj_fade", 0x75, "u8 u8 i32"},
    {"mapobj_node_set", 0x76, "u8 text #0 u32"},
    {"mapobj_node_clear", 0x76, "u8 text #1 u32"},
    {"mapobj_node_anime", 0x76, "u8 text #2 text"},
    {"mapobj_node", 0x76, "u8 text u8"},
    {"mapobj_blend", 0x77, "u8 u16"},
    {"attach_chr", 0xD1, "u16 u8 text"},
    {"rotate_chr", 0xD3, "u16 i32 i32 i32 u32"},
    {"load_chr", 0xD4, "u32 u8"},
    // Effect, screen and camera effect, and pack commands.
    {"motion_blur", 0x14, "u32 u32 u32 u8 u32"},
    {"motion_blur_stop", 0x15, "u32"},
    {"wait_camera", 0x6F, "u8"},
    {"map_color", 0x7D, "u8 u8 u8 u8 u32"},
    {"camera_shake", 0x82, "i32 i32 i32 u32"},
    {"after_image", 0x83, "u8 u16 u16 u16"},
    {"load_effect", 0x85, "u8 text"},
    {"play_effect", 0x86, "u8 u8 u16 u16 i32 i32 i32 u16 u16 u16 i32 i32 i32 u16 i32 i32 i32 u32"},
    {"play_effectF", 0x87, "u8 u8 u8 text u16 i32 i32 i32 u16 u16 u16 i32 i32 i32 u32"},
    {"stop_effect", 0x88, "u8 u8"},
    {"wait_effect", 0x89, "u8 u8"},
    {"release_effect", 0x8A, "u8"},
    {"camera_stop", 0xB2, "u8"},
    {"camera_roll", 0xD2, "i32 u32"},
    {"reserved_e5", 0xE5, ""},
    {"reserved_e6", 0xE6, ""},
    {"preload_pack", 0xED, "u8 u16 u8"},
    {"pack_se", 0xF2, "u8"},
    {"unload_pack", 0xF3, "u8 u16 u8"},
    {"face_cue", 0xF4, "u16"},
    {"wait_preload_pack", 0xF7, "u8 u16 u8"},
    // System, party and record commands; the note query's forms by its
    // first operand (other values take nothing more).
    {"reload_party_chips", 0xC0, ""},
    {"mode2", 0xC7, "u8 u32"},
    {"set_saved_work", 0xD0, "u8 expr"},
    {"release_chr_model", 0xD5, "u8"},
    {"pick_party_member", 0xDA, "u8"},
    {"close_report", 0xDB, ""},
    {"record_count", 0xDE, "u8 u8"},
    {"symbols", 0xE0, "u8"},
    {"note_value", 0xE2, "u8"},
    {"note_fish", 0xE2, "#0 u8 u8"},
    {"note_monsters", 0xE2, "#1 u8"},
    {"terminal", 0xE3, "u8"},
    {"cpu_clock", 0xF8, "u16"},
    // Screen, fog, minimap, scene-state, event, battle, movie and game-end
    // commands; the battle, minimap and hit-area forms by their first operand.
    {"set_mode", 0x09, "u32"},
    {"clear_mode", 0x0A, "u32"},
    {"fade_out", 0x0B, "i32 u32 u8"},
    {"fade_in", 0x0C, "i32 u32"},
    {"wait_fade", 0x0D, ""},
    {"cross_fade", 0x0E, "i32"},
    {"battle_inline", 0x0F,
     "#255 #255 #255 #255 u32 text u32 u32 u32 u32 u32 u32 u32 u32 u32 u32 u32 u32 u16 u16"},
    {"battle", 0x0F, "u32 u32 u8 u16 u16 u16"},
    {"entry_enable", 0x10, "u8 u8"},
    {"fog", 0x11, "u8 u8 u8 u32 u32 u32"},
    {"pos_window", 0x13, "u16"},
    {"minimap", 0x16, "u8"},
    {"minimap_rect", 0x16, "#2 u32 i32 i32 u16 u16 u32"},
    {"minimap_marker", 0x16, "#3 u8 u16"},
    {"clear_data_menu", 0x17, ""},
    {"event_begin", 0x19, "u8"},
    {"event_end", 0x1A, "u8"},
    {"entry_event", 0x1B, "u8 u8 u16"},
    {"hit_area", 0x1D, "u8 u8"},
    {"hit_area_box", 0x1D, "#0 u8 u8 u8 i32 i32 i32 i32 i32 i32"},
    {"hit_area_flags", 0x1D, "u8 u8 u8"},
    {"load_ops", 0xB4, ""},
    {"trigger_flags", 0xB5, "u8 u8 u16"},
    {"movie", 0xB6, "u8 text u16 u16"},
    {"game_end", 0xB7, "u8"},
    // The native call command: the function number and its eight parameters.
    {"call_C", 0xC3, "u8 i32 i32 i32 i32 i32 i32 i32 i32"},
    // Shop, item, party and progress commands; the partner command's
    // forms by mode (a character operand only when setting).
    {"shop", 0xAF, "u8"},
    {"learn_recipe", 0xB0, "u16"},
    {"test", 0xB1, "u8"},
    {"shop_quest", 0xB3, "u8 u16"},
    {"replace_bgm", 0xB8, "u16 u16"},
    {"set_chr_byte", 0xB9, "u16 u8"},
    {"unequip_all", 0xBA, "u8"},
    {"use_item", 0xBB, "u16 u16"},
    {"test_arts", 0xBC, "u8 u16"},
    {"test_quartz", 0xBD, "u8 u8"},
    {"set_chr_data", 0xBE, "u8 u8 u32"},
    {"camp_menu_mask", 0xC5, "u8 u8"},
    {"partner_get", 0xCD, "#0 u8"},
    {"partner_set", 0xCD, "u8 u8 u8"},
    {"test_talk_target", 0xCF, "u16"},
    {"get_party_param", 0xD6, "u8 u8"},
    {"get_equip", 0xD7, "u8 u8"},
    {"swap_inventory", 0xD8, "u8"},
    {"game_clear", 0xE7, ""},
    // Portrait and picture commands.
    {"portrait_create", 0xC8, "u8 u16 u16 u16 u16 u16 u16 u16 u16 u16 u16 u16 u16 u32 u8 text"},
    {"portrait_anime", 0xC9, "u8 u8 i32 i32 i32"},
    {"portrait_wait", 0xCA, "u8 u8 u8"},
    {"place_name2", 0xCB, "u16 u16 text u8 u16"},
    {"skip_text", 0xDC, "text"},
    {"load_anime_chip", 0xDD, "u16 u8 u8"},
    {"disc_no", 0xF0, "u8"},
    // Field area, placement effect and display commands.
    {"set_field_area", 0xC1, "u8 u8 u16 u16 u16 u8 i32 i32 i32 i32 i32 i32"},
    {"field_area_param", 0xC2, "u8 u8 u16 u16"},
    {"placement_effect", 0xC4, "u8 u8 u32"},
    {"se_point", 0xE1, "i32 i32 i32"},
    {"effect_colour", 0xE4, "u8 u8 u8 u8 u8 u8 u32"},
    {"camera_clip", 0xEE, "u8 u16"},
    {"chr_cull", 0xEF, "u16 u8 i32"},
    {"effect_clip_range", 0xF1, "i32"},
};

// Operators of an expression, each written as its single byte. The codes missing here, such as
// 0x1C and 0x1E to 0x21, mark operands and are written by Expression itself.
const std::map<std::string, uint8_t> kOperators = {
    {"==", 0x02},  {"!=", 0x03}, {"<", 0x04},  {">", 0x05},    {"<=", 0x06}, {">=", 0x07},
    {"!", 0x08},   {"&&", 0x09}, {"&", 0x0A},  {"|", 0x0B},    {"+", 0x0C},  {"-", 0x0D},
    {"neg", 0x0E}, {"^", 0x0F},  {"*", 0x10},  {"/", 0x11},    {"%", 0x12},  {"=", 0x13},
    {"*=", 0x14},  {"/=", 0x15}, {"%=", 0x16}, {"+=", 0x17},   {"-=", 0x18}, {"&=", 0x19},
    {"^=", 0x1A},  {"|=", 0x1B}, {"~", 0x1D},  {"rand", 0x22},
};

// Holds the state of one text: labels, fixups and open forks belong to the instance, so two
// functions of a file can both use a label such as "given". Call Line for every line in order,
// then Finish once.
class Assembler {
public:
    explicit Assembler(uint32_t base) : m_base(base) {}

    void Line(const std::string& line);
    ScenarioCode Finish();

private:
    // A fork block still waiting for its "end". sizeAt is an index into m_out, while start is an
    // address with the base added; the two must not be mixed.
    struct Fork {
        size_t sizeAt;  // the block-size byte
        uint32_t start; // the block's first byte
        // Set for fork_loop: the closing "end" adds a jump back to start.
        bool loop;
    };

    // Keeps the first message, since later ones are often just consequences of it. The caller
    // carries on or returns by itself.
    void Fail(const std::string& what)
    {
        if (m_error.empty()) {
            m_error = what;
        }
    }
    // Keeps the low 8 bits without complaint: -1 is written as FF and 300 as 2C.
    void U8(uint32_t v) { m_out.push_back(static_cast<uint8_t>(v)); }
    // Low byte first, and bits above 16 are dropped: 0x12345 becomes 45 23.
    void U16(uint32_t v)
    {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // The address of the next byte to be written, as jumps see it.
    uint32_t Here() const { return m_base + static_cast<uint32_t>(m_out.size()); }
    // A number: decimal, 0x hexadecimal or negative.
    uint32_t Number(const std::string& token);
    void Target(const std::string& token);
    void Expression(const std::string& text);
    // A menu's item text: the token's bytes as written, %HH a raw byte
    // (%20 a blank, %01 a line end byte), and the terminator.
    void Items(const std::string& token);
    void Command(std::vector<std::string> tokens);

    // Added to label addresses but not to positions in m_out.
    uint32_t m_base;
    std::vector<uint8_t> m_out;
    // Holds labels set inside expressions as well as those on their own line. Defining a name
    // again moves it, and every use then gets the last address.
    std::map<std::string, uint32_t> m_labels;
    // Where in m_out a four-byte gap was left, and the label whose address belongs there.
    std::vector<std::pair<size_t, std::string>> m_fixups;
    // Open blocks, innermost last, so an "end" closes the block opened most recently.
    std::vector<Fork> m_forks;
    std::string m_error;
};

// Splits a line at blanks, keeping [...] and {...} groups and "..." texts
// whole (the quotes are dropped).
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::string token;
    // Counts both kinds of brackets together. Blanks split tokens at depth 0 alone, so "[w0 1 ==]"
    // stays one token.
    int depth = 0;
    bool quoted = false;
    for (char c : line) {
        // Inside brackets a quote is an ordinary character and is kept. Expression later passes
        // the content of {...} to Line, which splits it again and handles the quotes then.
        if (c == '"' && depth == 0) {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            token += c;
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth test above leaves an unmatched closing bracket as a plain character
            // instead of taking the depth below zero.
            --depth;
        }
        if ((c == ' ' || c == '\t') && depth == 0) {
            // Runs of blanks make no empty tokens. An empty pair of quotes yields no token either,
            // so it cannot stand for an empty text.
            if (!token.empty()) {
                out.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        out.push_back(token);
    }
    return out;
}

// Compares whole names and answers the first match, or null for an unknown command.
const Row* FindRow(const std::string& name)
{
    for (const Row& row : kRows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

uint32_t Assembler::Number(const std::string& token)
{
    char* end = nullptr;
    // Base 0 lets the prefix choose the number system, so a leading zero means octal: 010 is 8.
    // Reading into 64 bits first allows both -1 and 0xFFFFFFFF, which end as the same 32-bit word.
    const long long value = std::strtoll(token.c_str(), &end, 0);
    // The empty token needs its own test, because strtoll stops at the terminator there too and
    // the second test would accept it as 0.
    if (token.empty() || *end != '\0') {
        Fail("not a number: " + token);
        return 0;
    }
    return static_cast<uint32_t>(value);
}

void Assembler::Target(const std::string& token)
{
    // The first character decides: a digit or a minus sign means a literal address, anything else
    // a label. A label that starts with a digit can therefore not be used as a target.
    const bool number =
        !token.empty() &&
        (std::isdigit(static_cast<unsigned char>(token[0])) != 0 || token[0] == '-');
    if (number) {
        U32(Number(token));
        return;
    }
    // Takes the position before the four zero bytes are added, so that Finish overwrites exactly
    // those.
    m_fixups.emplace_back(m_out.size(), token);
    U32(0);
}

// Writes the tokens in the order they stand, so the text must already have operators after their
// operands. "[f4000 !]" becomes 1E A0 0F 08 01: the flag operand, its number, the operator and the
// closing byte.
void Assembler::Expression(const std::string& text)
{
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        Fail("not an expression: " + text);
        return;
    }
    for (const std::string& token : Tokens(text.substr(1, text.size() - 2))) {
        // Operators are tried first, so "-", "neg" and "rand" are not taken for numbers, while
        // "-5" is not in the map and falls through to the number case.
        const auto op = kOperators.find(token);
        if (op != kOperators.end()) {
            U8(op->second);
        } else if (token.back() == ':') {
            // Tested before the w, f, s, v and c forms, so a label such as "wait:" is not read as
            // an operand. It marks a place inside the expression and writes nothing.
            m_labels[token.substr(0, token.size() - 1)] = Here();
        } else if (token.front() == '{' && token.back() == '}') {
            // The command's bytes follow the marker directly: "{item_count 45 0}" becomes 1C 41 2D
            // 00 00.
            U8(0x1C);
            Line(token.substr(1, token.size() - 2));
        } else if (token.front() == '#') {
            U8(Number(token.substr(1)));
        } else if (token.front() == 'w' || token.front() == 'f') {
            // These two take a 16-bit number, so w5 becomes 1F 05 00; the s and v forms below take
            // a single byte.
            U8(token.front() == 'w' ? 0x1F : 0x1E);
            U16(Number(token.substr(1)));
        } else if (token.front() == 's' || token.front() == 'v') {
            U8(token.front() == 's' ? 0x20 : 0x23);
            U8(Number(token.substr(1)));
        } else if (token.front() == 'c' && token.find('.') != std::string::npos) {
            // The part before the dot is a 16-bit number and the part after it a byte: c8.1
            // becomes 21 08 00 01.
            const size_t dot = token.find('.');
            U8(0x21);
            U16(Number(token.substr(1, dot - 1)));
            U8(Number(token.substr(dot + 1)));
        } else {
            // A plain number takes five bytes, the marker 0x00 and the 32-bit value. This is also
            // where an unrecognised token ends, and Number reports it.
            U8(0x00);
            U32(Number(token));
        }
    }
    U8(0x01);
}

void Assembler::Items(const std::string& token)
{
    for (size_t i = 0; i < token.size(); ++i) {
        // A percent sign without two hexadecimal digits after it is written as itself. "A%01"
        // becomes 41 01 00.
        if (token[i] == '%' && i + 2 < token.size() &&
            std::isxdigit(static_cast<unsigned char>(token[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(token[i + 2])) != 0) {
            U8(Number("0x" + token.substr(i + 1, 2)));
            // Together with the loop's own step this passes all three characters of %HH.
            i += 2;
        } else {
            U8(static_cast<unsigned char>(token[i]));
        }
    }
    U8(0);
}

// Expects at least the name in tokens; Line returns early on an empty line. "byte" and an "end"
// that closes a fork are handled before the table is searched.
void Assembler::Command(std::vector<std::string> tokens)
{
    const std::string name = tokens[0];
    if (name == "byte") {
        for (size_t i = 1; i < tokens.size(); ++i) {
            U8(Number(tokens[i]));
        }
        return;
    }
    // With no fork open, "end" falls through to its table row and writes the ordinary 0x00.
    if (name == "end" && !m_forks.empty()) {
        const Fork fork = m_forks.back();
        m_forks.pop_back();
        // Measured before the jump and the final 0x00 are added, so the size byte counts the body
        // alone. At base 0, "fork_loop 8 1", "idle", "end" gives 47 08 00 01 01 07 03 05 00 00 00
        // 00: size 1, the body 07, then a goto (0x03) to address 5.
        const uint32_t body = Here() - fork.start;
        if (fork.loop) {
            U8(0x03);
            U32(fork.start);
        }
        U8(0x00);
        // The size is a single byte, so a body has to stay below 256 bytes.
        m_out[fork.sizeAt] = static_cast<uint8_t>(body);
        return;
    }
    const Row* row = FindRow(name);
    if (row == nullptr) {
        Fail("unknown command: " + name);
        return;
    }
    U8(row->opcode);
    // Tokens splits the row's operand list just as it splits a source line; an empty list gives no
    // kinds.
    const std::vector<std::string> kinds = Tokens(row->operands);
    if (kinds.size() == 1 && kinds[0] == "switch") {
        // switch [expr] value:label... default
        if (tokens.size() < 3) {
            Fail("switch needs an expression and a default");
            return;
        }
        Expression(tokens[1]);
        // The name, the expression and the default are not cases. "switch [w0] 1:a 2:b c" has five
        // tokens and writes the count 2, then each value as 16 bits with its four-byte target, and
        // last the target of c.
        U8(static_cast<uint32_t>(tokens.size() - 3));
        for (size_t i = 2; i + 1 < tokens.size(); ++i) {
            const size_t colon = tokens[i].find(':');
            U16(Number(tokens[i].substr(0, colon)));
            // A case without a colon passes an empty name on, which Finish then reports as an
            // unknown label.
            Target(colon == std::string::npos ? "" : tokens[i].substr(colon + 1));
        }
        Target(tokens.back());
        return;
    }
    if (kinds.size() == 1 && kinds[0] == "fork") {
        if (tokens.size() != 3) {
            Fail(name + " needs a character and a thread");
            return;
        }
        U16(Number(tokens[1]));
        U8(Number(tokens[2]));
        // At this moment the output ends just before the size byte: its index is the current size,
        // and the body starts one address later.
        m_forks.push_back({m_out.size(), Here() + 1, name == "fork_loop"});
        U8(0);
        return;
    }
    // Index of the next source token, after the command's name. Fixed #N bytes do not advance it,
    // which lets the final comparison find surplus operands.
    size_t next = 1;
    for (const std::string& kind : kinds) {
        if (kind[0] == '#') {
            U8(Number(kind.substr(1)));
            continue;
        }
        // Takes whatever is left, which may be nothing.
        if (kind == "words") {
            while (next < tokens.size()) {
                U16(Number(tokens[next++]));
            }
            continue;
        }
        if (kind == "list") {
            if (next > tokens.size()) {
                break;
            }
            // The count comes before the bytes: "chr_anime_list 8 6 0 1 2" becomes A1 08 00 06 00
            // 03 00 01 02.
            U8(static_cast<uint32_t>(tokens.size() - next));
            while (next < tokens.size()) {
                U8(Number(tokens[next++]));
            }
            continue;
        }
        if (next >= tokens.size()) {
            Fail(name + ": wrong operand count");
            return;
        }
        const std::string& token = tokens[next++];
        if (kind == "u8") {
            U8(Number(token));
        } else if (kind == "u16") {
            U16(Number(token));
        } else if (kind == "i32") {
            // Same bytes as u32, but without Target, so a label is refused here.
            U32(Number(token));
        } else if (kind == "expr") {
            Expression(token);
        } else if (kind == "text") {
            // Bytes go out as they stand in the source, with no change of encoding. A text with
            // blanks must be quoted, or Tokens splits it into several operands.
            for (const char c : token) {
                U8(static_cast<unsigned char>(c));
            }
            U8(0);
        } else if (kind == "items") {
            Items(token);
        } else {
            Target(token);
        }
    }
    if (next != tokens.size()) {
        Fail(name + ": wrong operand count");
    }
}

void Assembler::Line(const std::string& line)
{
    // A semicolon starts a comment even inside quotes, so a quoted text cannot contain one; an
    // items operand can write it as %3B.
    std::vector<std::string> tokens = Tokens(line.substr(0, line.find(';')));
    if (tokens.empty()) {
        return;
    }
    if (tokens.size() == 1 && tokens[0].back() == ':') {
        // A label on its own line takes the address of whatever is written next and adds no bytes
        // itself.
        m_labels[tokens[0].substr(0, tokens[0].size() - 1)] = Here();
        return;
    }
    Command(tokens);
}

ScenarioCode Assembler::Finish()
{
    if (!m_forks.empty()) {
        Fail("a fork block is not closed");
    }
    // Runs after the whole text has been read, when every label is known. A label at index 10 with
    // base 200 is filled in as D2 00 00 00.
    for (const auto& [at, label] : m_fixups) {
        const auto found = m_labels.find(label);
        if (found == m_labels.end()) {
            Fail("unknown label: " + label);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            m_out[at + i] = static_cast<uint8_t>(found->second >> (8 * i));
        }
    }
    // The bytes are handed back even after a failure; an empty error is the sign of success.
    return {m_out, m_labels, m_error};
}

} // namespace

// The base is the address that the first byte will have where the code is placed. Code put
// anywhere else would jump to wrong addresses unless it uses no labels.
ScenarioCode AssembleScenario(const std::string& text, uint32_t base)
{
    Assembler assembler(base);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        assembler.Line(line);
    }
    return assembler.Finish();
}

// Answers the finished file, or an empty vector when a function fails. An empty function list is
// no failure and gives the bare 84-byte header. On success *error is left as it was, so it should
// start out empty.
std::vector<uint8_t> BuildScenarioFile(const std::vector<std::string>& functions,
                                       std::string* error)
{
    constexpr uint32_t kHeader = 84;
    std::vector<uint8_t> file(kHeader, 0);
    std::memcpy(&file[0x00], "map", 3);
    std::memcpy(&file[0x0A], "map.it3", 7);
    const auto tableSize = static_cast<uint32_t>(4 * functions.size());
    // The header holds the table's offset at 0x42 and its size in bytes at 0x44, both as 16-bit
    // values with the low byte first.
    file[0x42] = kHeader & 0xFF;
    file[0x43] = kHeader >> 8;
    file[0x44] = tableSize & 0xFF;
    file[0x45] = static_cast<uint8_t>(tableSize >> 8);
    // Reserves the table before any code is added, since each start offset is read from the file's
    // size. With two functions the first one starts at 84 + 8 = 92.
    file.resize(kHeader + tableSize, 0);
    for (size_t i = 0; i < functions.size(); ++i) {
        const auto start = static_cast<uint32_t>(file.size());
        ScenarioCode code = AssembleScenario(functions[i], start);
        if (!code.error.empty()) {
            // The message names the function by its index, counted from 0; a null pointer simply
            // drops it.
            if (error != nullptr) {
                *error = "function " + std::to_string(i) + ": " + code.error;
            }
            return {};
        }
        for (int b = 0; b < 4; ++b) {
            // Each entry is an offset from the start of the file, the same value the function was
            // assembled with.
            file[kHeader + 4 * i + b] = static_cast<uint8_t>(start >> (8 * b));
        }
        file.insert(file.end(), code.bytes.begin(), code.bytes.end());
    }
    return file;
}
