/*
 * Checks path shortening, base-36 and hexadecimal conversion, and the two string searches. Most
 * cases are tables of input and expected text, covering empty input, cut names, overlong numbers
 * and stray characters. Normalize gives NormalizePath a buffer of exactly the input's length plus
 * the terminator, which holds because the result never grows. The log test compares the captured
 * stderr text exactly, so wording and call order both matter.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/cyr6calc.h"

namespace {

std::string Normalize(const std::string& path)
{
    // Exactly the room the contract asks for, so an overrun shows under ASan.
    std::vector<char> out(path.size() + 1, '#');
    NormalizePath(out.data(), path.c_str());
    return std::string(out.data());
}

TEST(NormalizePath, ShortensNamesToEightDotThree)
{
    // Names are cut to eight characters and the extension to three. A doubled separator loses one,
    // so three leave two, but after a cut name the pair stays, as in longdire//f. The
    // disc0:/PSP_GAME/USRDIR/ prefix keeps its capitals only on an exact match that includes the
    // final slash; otherwise it is lowercased like the rest.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Data\\Map\\VeryLongName.Texture", "data/map/verylong.tex"},
        {"abcdefghi", "abcdefgh"},
        {"x.tar.gzip", "x.tar.gzi"},
        {"a//b", "a/b"},
        {"a\\/b", "a/b"},
        {"a///b", "a//b"},
        {"abcdefgh.txt", "abcdefgh.txt"},
        {"", ""},
        {"Scena/T0100.BIN", "scena/t0100.bin"},
        {"longdirectoryname/f", "longdire/f"},
        {"longdirectoryname\\\\f", "longdire//f"},
        {"abcdefghijk.", "abcdefgh."},
        {"abcdefghijk", "abcdefgh"},
        {"disc0:/PSP_GAME/USRDIR/Data/LongerName.bin", "disc0:/PSP_GAME/USRDIR/data/longerna.bin"},
        {"DISC0:/PSP_GAME/USRDIR/a", "disc0:/psp_game/usrdir/a"},
        {"disc0:/PSP_GAME/USRDIR", "disc0:/psp_game/usrdir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Normalize(c.in), c.out) << c.in;
    }
}

TEST(NormalizePath, LogsOnlyWhenANameWasCut)
{
    testing::internal::CaptureStderr();
    Normalize("Data\\Map\\VeryLongName.Texture");
    Normalize("disc0:/PSP_GAME/USRDIR/abcdefghi");
    Normalize("short/name.txt");
    const std::string log = testing::internal::GetCapturedStderr();
    // The third path fits and adds no line. For the disc path the log shows the input without its
    // prefix but the result with it.
    EXPECT_EQ(log, "LongName Convert : \"Data\\Map\\VeryLongName.Texture\" => "
                   "\"data/map/verylong.tex\"\n"
                   "LongName Convert : \"abcdefghi\" => \"disc0:/PSP_GAME/USRDIR/abcdefgh\"\n");
}

TEST(CYr6Calc, Base36Text)
{
    // At most six digits are written, so values count modulo 36^6 = 2176782336. That value itself
    // becomes 0, which without a minimum width is the empty string, and one more gives "1". A
    // minimum of 9 is likewise held to six digits.
    const struct {
        uint32_t value;
        int minDigits;
        const char* text;
    } cases[] = {
        {35, 0, "z"},
        {36, 0, "10"},
        {5, 3, "005"},
        {0, 1, "0"},
        {0, 0, ""},
        {0, 2, "00"},
        {1295, 2, "zz"},
        {1296, 2, "100"},
        {2176782335u, 0, "zzzzzz"},
        {2176782336u, 0, ""},
        {2176782337u, 0, "1"},
        {0xFFFFFFFFu, 0, "z141z3"},
        {7, 9, "000007"},
    };
    for (const auto& c : cases) {
        char out[8];
        // The filler makes a missing terminator show up instead of being hidden by a stray zero
        // byte.
        std::memset(out, '#', sizeof(out));
        EXPECT_STREQ(CYr6Calc::ToBase36(out, c.value, c.minDigits), c.text)
            << c.value << " min " << c.minDigits;
    }
}

TEST(CYr6Calc, HexText)
{
    // Reading stops at the first character that is not a hex digit, so "12x4" is 0x12 = 18 and
    // "x12" is 0. Beyond eight digits the leading ones are shifted out and the low 32 bits remain.
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"1aF", 431},
        {"x12", 0},
        {"12x4", 18},
        {"", 0},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"123456789", 0x23456789u},
        {"0010 ", 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CYr6Calc::ParseHex(c.text), c.value) << c.text;
    }
}

TEST(CYr6Calc, StringSearches)
{
    const char* text = "cclm/map4/m0100.pre";
    EXPECT_EQ(StrStr(text, "map4"), text + 5);
    EXPECT_EQ(StrStr(text, "map5"), nullptr);
    EXPECT_EQ(StrChr(text, '.'), text + 15);
    EXPECT_EQ(StrChr(text, '#'), nullptr);
}

} // namespace
