/*
 * Turns script text into battle script bytes in one pass, with a second step for labels.
 * AssembleBattleScript splits the text into lines, Tokens splits a line into tokens, and
 * Assembler::Line looks up the opcode and operand row and appends the bytes to m_code. Label
 * references and inline block lengths are left as zero placeholders: Line fills a length at the
 * closing brace, and Finish fills the labels once the lines are done. BuildBattleScript lays out a
 * file header first, so that the code's base offset is known before it is assembled.
 */
#include "support/battle_script_asm.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "game/main/battle4/bt_script.h"

namespace {

// Operand rows: b byte, w 16-bit, d 32-bit, l 16-bit offset (a label or a
// number), t text, P a point (three 32-bit values) only when the byte before
// is 252, B an inline block opened by "{".
struct OperandRow {
    const char* name;
    const char* operands;
};

// The rows hold no opcode numbers. Those come from kBtScriptOps by name, so a name here must match
// that table's spelling, and the letters must follow the order in which the operands are written.
constexpr OperandRow kRows[] = {
    {"cas_end", ""},           {"cas_jump", "l"},          {"cas_wait_set", "d"},
    {"cas_wait", ""},          {"cas_wait_state", "b"},    {"cas_thread_start", "bblb"},
    {"cas_thread_wait", "bb"}, {"cas_thread_stop", "bb"},  {"control_set", "bw"},
    {"cas_record_wait", "b"},  {"cas_if", "bbdl"},         {"cas_target_loop", "l"},
    {"cas_target_first", ""},  {"cas_target_next", ""},    {"cas_reg_set", "b"},
    {"cas_reg_sub", "b"},      {"cas_signal", "b"},        {"cas_nop", ""},
    {"cas_gosub", "l"},        {"cas_return", ""},         {"cas_call", "w"},
    {"cas_wait_system", ""},   {"cas_nop2", "bw"},         {"cas_call_system", ""},
    {"cas_wait_system2", ""},  {"cas_file_ref", "bt"},     {"cas_inline_thread", "bbB"},
    {"cas_redirect", "w"},     {"cas_clock_speed", "d"},   {"cas_fade", "b"},
    {"cas_clock_pause", "b"},  {"cas_test", "b"},          {"cas_mode", "bd"},
    {"cas_flag_set", "bw"},    {"cas_clock_mode", "b"},    {"cas_turn", "bbPwwb"},
    // Placement, facing and flags.
    {"cas_set_chip", "bb"},       {"cas_set_dir", "bw"},          {"cas_turn_set", "bbw"},
    {"cas_set_move_dir", "bbd"},  {"cas_set_pos", "bbddd"},       {"cas_check_actor", "b"},
    {"cas_place", "bbbd"},        {"cas_body_flags_set", "bbw"},  {"cas_body_flags_clear", "bbw"},
    {"cas_chr_flags_set", "bbw"}, {"cas_chr_flags_clear", "bbw"}, {"cas_set_pos_offset", "bddd"},
    {"cas_set_chip_x", "bb"},     {"cas_set_chip_y", "bb"},       {"cas_keep_positions", "w"},
    // Timed movement.
    {"cas_jump_to", "bbdddww"},  {"cas_approach", "ww"},      {"cas_jump_home", "ww"},
    {"cas_move_timed", "bbddddb"}, {"cas_move_to_target", "d"}, {"cas_jump_to_safe", "wwb"},
    {"cas_dash", "bbbdd"},        {"cas_knockback", "bbdd"},   {"cas_walk_to_safe", "bb"},
    {"cas_walk_home", "d"},
    // Effect slots, attached effects and effect play.
    {"cas_effect_load", "wt"},   {"cas_effect_release", "w"},   {"cas_effect_def_wait", "w"},
    {"effect_wait", "bb"},       {"cas_effect_kill", "bb"},     {"cas_effect_finish", "bb"},
    {"cas_effect_play", "bbwwdddwwwwwwb"}, {"effect_playF", "bbtwwdddwwwwwwb"},
    {"effect_time_warp", "bbw"},
};

// Rows of the hit, motion-frame, sound, battle-flow and pack instructions.
constexpr OperandRow kActionRows[] = {
    // Hits, texture bases and motion frames.
    {"cas_base", "bb"}, {"cas_hit", "bb"}, {"damage_anime", "bbd"}, {"cas_motion_hold", "bd"},
    {"cas_motion_range", "bdd"}, {"cas_motion_wait", "b"}, {"cas_motion_blend", "bd"},
    // Sound effects, voices and music.
    {"voice_start", "bwwwwb"}, {"cas_se_play", "w"}, {"cas_se_play_vol", "wb"},
    {"cas_se_stop", "w"}, {"cas_se_play_miss", "wbb"}, {"cas_se_channel", ""}, {"cas_bgm", "bw"},
    // Battle flow, actions and targets; cas_set_targets takes its command, a
    // list follows as bytes.
    {"cas_set_knockback", "b"}, {"cas_die_init", ""}, {"cas_battle_flags_set", "d"},
    {"cas_battle_flags_clear", "d"}, {"cas_force_action", "bbwwww"}, {"cas_wait_algo_idle", "b"},
    {"cas_wait_phase4", ""}, {"cas_battle_end", "b"}, {"cas_set_battle_value", "bd"},
    {"cas_collect_area", ""}, {"cas_sort_targets", "b"}, {"cas_set_targets", "b"},
    {"cas_set_turn_limit", "d"}, {"cas_wait_algo3", "b"}, {"cas_resume_action", "b"},
    {"cas_damage_react", "bb"}, {"cas_clear_hit_cache", "b"},
    // Character textures.
    {"cas_load_chr_tex", "bdb"},
    // Pack loading.
    {"cas_load_cclm", "dwbb"}, {"cas_unlock_cclm", "dwbb"},
    // Camera, screen fades and blur.
    {"cas_cam_yaw", "wd"}, {"cas_cam_preset", "bd"}, {"cas_cam_stop_all", ""},
    {"cas_cam_target", "bdddd"}, {"cas_cam_stop", "w"}, {"cas_cam_rotate", "wwwd"},
    {"cas_cam_yaw_add", "wd"}, {"cas_cam_distance", "dd"}, {"cas_cam_roll", "wd"},
    {"cas_cam_shake", "dddd"}, {"cas_cam_fov", "dd"}, {"cas_cam_wait", "b"},
    {"cas_cam_eye_mode", "b"}, {"cas_cam_follow", "b"}, {"cas_cam_look_chr", "bdb"},
    {"cas_fade_out", "bdd"}, {"cas_fade_in", "bdd"}, {"cas_blur_on", "dddbd"},
    {"cas_blur_off", "d"},
    // Messages, the name window and after-images.
    {"cas_message", "btd"}, {"cas_message_wait", "b"}, {"cas_arts_name", "td"},
    {"cas_arts_name_wait", ""}, {"cas_after_image", "bww"}, {"cas_after_image_off", "b"},
    // Actor records, resources and copies.
    {"cas_copy_targets", "bb"}, {"cas_set_chr_value", "bbd"}, {"cas_release_atode", ""},
    {"cas_at_delay", "bb"}, {"cas_set_chr_int", "bbd"}, {"cas_set_at_by_chr", "wb"},
    {"cas_copy_chr", "bb"}, {"cas_set_chr_byte", "bb"},
    // The multi-purpose instruction: sub-operation, a, b, c, d.
    {"cas_sub", "bdddd"},
};

// Rows of the effect-object, look-target and pose instructions. O is the
// tail of cas_effect_object: a text, or every further number as a 32-bit
// value (four, five for sub-operation 13); A is cas_model_anime's animation
// name, present when the byte before is 2.
constexpr OperandRow kShowRows[] = {
    // Effect objects, attached effects and background light.
    {"cas_bg_darken", "bbd"}, {"cas_bg_darken_end", "d"}, {"cas_effect_object", "bbO"},
    {"cas_cond_effect", "bdwt"}, {"cas_part_scale", "bbddb"}, {"cas_part_move_rand", "bbbwwwwwww"},
    {"cas_effect_end", "bw"}, {"cas_part_colour", "bbd"}, {"cas_zsort", "bb"},
    {"cas_attach_frame", "bbt"},
    // Look targets, clip planes and the map model.
    {"cas_cam_look_frame", "btd"}, {"cas_cam_look_clear", ""}, {"cas_cam_look_add", "btw"},
    {"cas_cam_look_move", "dww"}, {"cas_cam_clip", "dd"}, {"cas_cam_pitch", "wd"},
    {"cas_model_anime", "btbdA"},
    // Actor fades, visibility, poses and orbits.
    {"cas_chr_fade_in", "bd"}, {"cas_chr_fade_out", "bd"}, {"cas_chr_fade_wait", "b"},
    {"cas_chr_show", "bb"}, {"cas_chr_hide", "b"}, {"cas_restore_pos", "b"},
    {"cas_chr_rotate", "bwwwdb"}, {"cas_save_pos", "b"}, {"cas_wait_popup", "b"},
    {"cas_orbit", "bbdddwd"}, {"cas_chr_motion_end", "b"},
};

// Compares against the game's own table. Entries without a name are skipped, since a null name
// cannot be compared; -1 reports an unknown name.
int OpcodeOf(const std::string& name)
{
    for (int op = 0; op < 256; ++op) {
        if (kBtScriptOps[op].m_szName != nullptr && name == kBtScriptOps[op].m_szName) {
            return op;
        }
    }
    return -1;
}

// Searches the three tables in turn and takes the first match, so a name repeated in a later table
// would have no effect.
const OperandRow* RowOf(const std::string& name)
{
    for (const OperandRow& row : kRows) {
        if (name == row.name) {
            return &row;
        }
    }
    for (const OperandRow& row : kActionRows) {
        if (name == row.name) {
            return &row;
        }
    }
    for (const OperandRow& row : kShowRows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// The whole token must be used up: "12x" is refused although strtoll reads 12 from it. Base 0
// picks the radix from the prefix, so 0x10 is 16 and 010 is octal 8. An empty token leaves `value`
// unchanged.
bool ParseNumber(const std::string& token, int64_t* value)
{
    if (token.empty()) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtoll(token.c_str(), &end, 0);
    return *end == '\0';
}

// Splits a line into tokens; a quoted text is one token with its quotes.
std::vector<std::string> Tokens(const std::string& line)
{
    // No empty token is ever pushed, which lets Line read a token's first or last character
    // without a check.
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == ',') {
            ++i;
        } else if (line[i] == ';') {
            // A semicolon starts a comment where a token would begin; inside quotes or in the
            // middle of a word it is kept as text.
            break;
        } else if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Without a closing quote the token takes the rest of the line, and Text then refuses
            // it for the missing quote.
            const size_t end = close == std::string::npos ? line.size() : close + 1;
            tokens.push_back(line.substr(i, end - i));
            i = end;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',') {
                ++end;
            }
            tokens.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return tokens;
}

// Holds the state of one assembly: the bytes so far, the labels, the open references and the open
// blocks. Call Line for the source lines in order, then Finish once; after either returns false,
// the reason is in m_code.error.
class Assembler {
public:
    explicit Assembler(uint32_t base) : m_base(base) {}

    bool Line(const std::vector<std::string>& tokens);
    bool Finish();

    BattleScriptCode m_code;

private:
    // A two-byte placeholder at index `at` of the code bytes, waiting for the offset of `label`.
    struct Fixup {
        size_t at;
        std::string label;
    };

    // Writes the low `bytes` bytes, lowest first: 0x1234 as two bytes gives 34 12, and -1 gives FF
    // FF. Higher bits are dropped without an error, so 300 as one byte becomes 0x2C.
    void Put(int64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            m_code.bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
        }
    }
    bool Fail(const std::string& why)
    {
        m_code.error = why;
        return false;
    }
    bool Value(const std::string& token, int bytes);
    bool Offset(const std::string& token);
    bool Text(const std::string& token);

    // File offset of the first code byte; label offsets include it, while fixup and block
    // positions are plain indexes into m_code.bytes.
    uint32_t m_base;
    std::vector<Fixup> m_fixups;
    std::vector<size_t> m_blocks; // where each open block's length byte lies
};

bool Assembler::Value(const std::string& token, int bytes)
{
    int64_t value = 0;
    if (!ParseNumber(token, &value)) {
        return Fail("not a number: " + token);
    }
    Put(value, bytes);
    return true;
}

// A number is written as it is, without adding the base. Other tokens are taken as labels, even if
// they are already defined, and resolved in Finish, so jumps forward and backward work alike. A
// label spelled like a number could not be reached from here.
bool Assembler::Offset(const std::string& token)
{
    int64_t value = 0;
    if (ParseNumber(token, &value)) {
        Put(value, 2);
        return true;
    }
    m_fixups.push_back({m_code.bytes.size(), token});
    Put(0, 2);
    return true;
}

bool Assembler::Text(const std::string& token)
{
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
        return Fail("not a text: " + token);
    }
    // Copies what lies between the quotes as it is; there are no escape sequences.
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        m_code.bytes.push_back(static_cast<uint8_t>(token[i]));
    }
    m_code.bytes.push_back(0);
    return true;
}

// Handles one line by its first token, in this order: a closing brace, a label, raw data, then an
// instruction. An empty line is accepted and adds nothing. A false return may leave part of the
// line in the byte list, so the caller has to discard the code.
bool Assembler::Line(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) {
        return true;
    }
    const std::string& head = tokens[0];
    if (head == "}") {
        if (m_blocks.empty()) {
            return Fail("} without a block");
        }
        // The innermost open block closes first, which allows blocks to nest.
        const size_t at = m_blocks.back();
        m_blocks.pop_back();
        const size_t size = m_code.bytes.size() - at - 1;
        if (size == 0 || size > 256) {
            return Fail("an inline block holds 1 to 256 bytes");
        }
        // The length byte holds the size less one, so that 256 fits in a byte. With the length
        // byte at 10 and 14 bytes written so far, the block holds 14 - 10 - 1 = 3 bytes and the
        // stored value is 2.
        m_code.bytes[at] = static_cast<uint8_t>(size - 1);
        return true;
    }
    // A label must stand alone on its line. If it is defined twice, the later place wins for all
    // references, because they are resolved at the end.
    if (head.back() == ':' && tokens.size() == 1) {
        m_code.labels[head.substr(0, head.size() - 1)] =
            m_base + static_cast<uint32_t>(m_code.bytes.size());
        return true;
    }
    const int raw = head == "byte" ? 1 : head == "word" ? 2 : head == "dword" ? 4 : 0;
    if (raw != 0 || head == "text") {
        for (size_t i = 1; i < tokens.size(); ++i) {
            if (!(raw != 0 ? Value(tokens[i], raw) : Text(tokens[i]))) {
                return false;
            }
        }
        return true;
    }
    const int op = OpcodeOf(head);
    const OperandRow* row = RowOf(head);
    // An instruction needs both an entry in the game's table and an operand row here.
    if (op < 0 || row == nullptr) {
        return Fail("no operand row for " + head);
    }
    Put(op, 1);
    // Index of the next unread token; 0 is the instruction's name.
    size_t next = 1;
    // The latest 'b' operand, which decides whether a following P or A is present. Other kinds
    // leave it alone, so in cas_model_anime ("btbdA") the 'd' before the A does not disturb it.
    int64_t last = 0;
    for (const char* kind = row->operands; *kind != '\0'; ++kind) {
        // For cas_turn ("bbPwwb") a second byte of 252 calls for three more numbers, eight
        // operands in all; with another value there are five.
        if (*kind == 'P' && last != 252) {
            continue;
        }
        if (*kind == 'A' && last != 2) {
            continue;
        }
        if (*kind == 'O') {
            // The first token of the tail settles its form for the rest: a text followed by a
            // number fails, and so does the reverse. An empty tail is accepted.
            const bool text = next < tokens.size() && tokens[next][0] == '"';
            for (; next < tokens.size(); ++next) {
                if (!(text ? Text(tokens[next]) : Value(tokens[next], 4))) {
                    return false;
                }
            }
            continue;
        }
        const int needed = *kind == 'P' ? 3 : 1;
        // Checked before the switch, which reads up to three tokens ahead.
        if (next + needed > tokens.size()) {
            return Fail("too few operands for " + head);
        }
        bool ok = true;
        switch (*kind) {
        case 'b':
            ok = Value(tokens[next], 1);
            ParseNumber(tokens[next], &last);
            break;
        case 'w':
            ok = Value(tokens[next], 2);
            break;
        case 'd':
            ok = Value(tokens[next], 4);
            break;
        case 'l':
            ok = Offset(tokens[next]);
            break;
        case 't':
        case 'A':
            ok = Text(tokens[next]);
            break;
        case 'P':
            ok = Value(tokens[next], 4) && Value(tokens[next + 1], 4) && Value(tokens[next + 2], 4);
            break;
        case 'B':
            if (tokens[next] != "{") {
                return Fail("an inline block opens with {");
            }
            // Remembers where the length byte lies before adding its placeholder. The lines up to
            // the closing brace then add the block's content behind it.
            m_blocks.push_back(m_code.bytes.size());
            Put(0, 1);
            break;
        default:
            break;
        }
        if (!ok) {
            return false;
        }
        next += needed;
    }
    // Leftover tokens are an error, so a misjudged P or A shows up here or as too few operands.
    if (next != tokens.size()) {
        return Fail("too many operands for " + head);
    }
    return true;
}

// Runs after the last line, when the labels are known. An open block is refused first, since its
// length byte is still the placeholder.
bool Assembler::Finish()
{
    if (!m_blocks.empty()) {
        return Fail("an inline block is not closed");
    }
    for (const Fixup& fixup : m_fixups) {
        const auto found = m_code.labels.find(fixup.label);
        if (found == m_code.labels.end()) {
            return Fail("no label " + fixup.label);
        }
        // The offset replaces the two zero bytes, low byte first: 0x0123 is stored as 23 01.
        m_code.bytes[fixup.at] = static_cast<uint8_t>(found->second);
        m_code.bytes[fixup.at + 1] = static_cast<uint8_t>(found->second >> 8);
    }
    return true;
}

// Overwrites two bytes in place, low byte first; both must already exist.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

// Stops at the first line that fails. On failure the bytes are cleared, so callers can test either
// `bytes` or `error`; the labels found until then remain.
BattleScriptCode AssembleBattleScript(const std::string& text, uint32_t base)
{
    Assembler assembler(base);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!assembler.Line(Tokens(line))) {
            // Counts from 1 and includes blank and comment lines. For BuildBattleScript the count
            // runs over the joined text, including the "fN:" lines put in front of the functions.
            assembler.m_code.error = "line " + std::to_string(number) + ": " + assembler.m_code.error;
            assembler.m_code.bytes.clear();
            return assembler.m_code;
        }
    }
    if (!assembler.Finish()) {
        assembler.m_code.bytes.clear();
    }
    return assembler.m_code;
}

// Lays the parts out one after another and notes their offsets on the way. With no chips, no
// companion and two functions, the anchors start at 6 + 4 = 10, the table at 10 + 16 = 26, and the
// code at 26 + 6 = 32.
BattleScriptCode BuildBattleScript(const std::vector<std::string>& functions,
                                   const BattleScriptHeader& header)
{
    // Room for three 16-bit offsets, filled in at the end when the layout is known.
    std::vector<uint8_t> bytes(6, 0);
    for (const uint32_t id : header.chipIds) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(id >> (8 * i)));
        }
    }
    bytes.insert(bytes.end(), 4, 0xFF);
    const auto anchors = static_cast<uint16_t>(bytes.size());
    bytes.insert(bytes.end(), header.anchorPairs.begin(), header.anchorPairs.end());
    uint16_t companion = 0;
    if (header.companionByte != 0) {
        companion = static_cast<uint16_t>(bytes.size());
        bytes.push_back(header.companionByte);
    }
    const auto table = static_cast<uint16_t>(bytes.size());
    // The table ends with a 0 entry.
    bytes.resize(bytes.size() + functions.size() * 2 + 2);
    std::string text;
    for (size_t n = 0; n < functions.size(); ++n) {
        // An absent function gets no label, so a jump to it fails to assemble.
        if (functions[n] != kAbsentFunction) {
            text += "f" + std::to_string(n) + ":\n" + functions[n] + "\n";
        }
    }
    // The header has its final size here, so the labels come out as offsets in the finished file.
    BattleScriptCode code = AssembleBattleScript(text, static_cast<uint32_t>(bytes.size()));
    if (!code.error.empty()) {
        return code;
    }
    for (size_t n = 0; n < functions.size(); ++n) {
        const bool absent = functions[n] == kAbsentFunction;
        Put16(bytes, table + n * 2,
              absent ? uint16_t{0xFFFF}
                     : static_cast<uint16_t>(code.labels["f" + std::to_string(n)]));
    }
    // An offset given by the caller replaces just this header word; the part itself stays where it
    // was laid out.
    Put16(bytes, 0, header.functionTable.value_or(table));
    Put16(bytes, 2, header.anchors.value_or(anchors));
    Put16(bytes, 4, header.companion.value_or(companion));
    // The code must follow the header directly, because its labels were computed from the header's
    // size.
    bytes.insert(bytes.end(), code.bytes.begin(), code.bytes.end());
    code.bytes = std::move(bytes);
    return code;
}
