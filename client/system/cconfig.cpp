/*
 * Loads the program's settings from a profile text file into CConfig and saves them back. Loading
 * parses the file once, gives absent keys their defaults, limits window size and volumes to usable
 * ranges and derives a few fields from the values read. Saving starts from the file's present
 * text, replaces the values key by key in memory and writes the result only if every step
 * succeeded. Both find the file through one shared folder setting, so a folder other than the
 * program's must be set before the first load.
 */
#include "system/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/fs/host_path.h"
#include "host/fs/host_read_file.h"
#include "host/fs/profile.h"
#include "host/window/screen_size.h"
#include "system/debug_print.h"
#include "system/profilecalls.h"

namespace {

constexpr const char* kConfigName = "config.ini";

// A static inside the function is built on first use, so the folder can be set or read even while
// other globals are still being constructed.
std::string& ConfigFolder()
{
    static std::string folder;
    return folder;
}

constexpr uint8_t kDefaultKeyboard[15] = {32, 17, 27, 65, 88, 90, 38, 40,
                                          37, 39, 66, 67, 77, 16, 86};
constexpr uint8_t kDefaultGamePad[10] = {1, 2, 4, 7, 6, 0, 3, 5, 8, 9};
constexpr uint8_t kDefaultMouse[2] = {1, 2};

// The smallest window the window menu offers: half the handheld's screen.
constexpr uint32_t kMinWindowWidth = 240;
constexpr uint32_t kMinWindowHeight = 136;
// Volume levels index the sound managers' tables.
constexpr uint8_t kMaxVolumeLevel = 9;
constexpr uint8_t kResetVolumeLevel = 6;
constexpr uint16_t kResetSettingWord = 23;

// N is deduced from both arrays, so a default table whose length differs from its field does not
// compile. When the read fails, the whole field takes the defaults.
template <size_t N>
void ReadBytes(const ProfileText& file, const char* section, const char* key, uint8_t (&field)[N],
               const uint8_t (&defaults)[N])
{
    if (!ReadProfileBytes(file, section, key, field, N)) {
        std::memcpy(field, defaults, N);
    }
}

// Compared unsigned, so -1 in the file asks for the whole screen.
uint32_t ClampToScreen(uint32_t value, int screen, uint32_t minimum)
{
    // The minimum is applied last and so wins over a smaller screen. On a screen 1920 wide, 100
    // becomes 240 and -1, read as 4294967295, becomes 1920.
    return std::max(std::min(value, static_cast<uint32_t>(screen)), minimum);
}

// The current file's text, so that comments and unknown keys survive; none
// when there is no file. False when the file is over the profile limit or
// cannot be read.
bool ReadCurrent(const std::string& target, std::string& text)
{
    text.clear();
    std::vector<uint8_t> bytes;
    const HostReadResult read = HostReadWholeFile(target, kHostProfileFileLimit, &bytes);
    text.assign(bytes.begin(), bytes.end());
    // A missing file counts as success with empty text, so the first save creates it. Any other
    // failure must stop the save, or a file that could not be read would be replaced by one
    // without its comments and unknown keys.
    return read == HostReadResult::kRead || read == HostReadResult::kMissing;
}

// A skipped line as the log shows it: printable ASCII as it stands, any
// other byte as \xNN, cut after kShownLineChars characters (the log's lines
// hold 256 bytes).
constexpr size_t kShownLineChars = 32;
// Skipped lines named in the log by number; the rest are counted.
constexpr int kNumberedLines = 5;

std::string Printable(std::string_view line)
{
    std::string shown;
    for (size_t i = 0; i < line.size() && i < kShownLineChars; ++i) {
        // Without the unsigned type a byte such as 0xE9 could be negative and print as \xFFFFFFE9,
        // cut off by the buffer, instead of \xE9.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two hex digits and the closing zero.
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            shown += escaped;
        }
    }
    if (line.size() > kShownLineChars) {
        shown += "...";
    }
    return shown;
}

// The profile reader passes over lines that are no section, setting,
// comment or blank line. They are named once for the file: their count,
// the numbers of the first few and the text of the first, so that a setting
// that seems to be ignored can be found, and a file of junk costs one line
// of the log.
void ReportUnreadableLines(const std::string& file, const std::string& text)
{
    int number = 1;
    int skipped = 0;
    std::string numbers;
    std::string first;
    // The test is <= so that the text after the last newline is looked at too. For "a\nb" the
    // starts are 0 and 2, then 4 ends the loop. A text that ends in a newline yields one more
    // empty line, which passes as blank.
    for (size_t start = 0; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        // With CRLF line ends the \r would otherwise make a blank line look like junk.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t kept = line.find_first_not_of(" \t");
        // The npos test must come first, since the others index the line with `kept`. An equals
        // sign anywhere is enough for a setting, while a section needs its closing bracket:
        // "[Video" is reported, "[Video]" is not.
        const bool readable = kept == std::string::npos || line[kept] == ';' ||
                              line[kept] == '#' || line.find('=') != std::string::npos ||
                              (line[kept] == '[' && line.find(']', kept) != std::string::npos);
        if (!readable) {
            if (++skipped == 1) {
                first = "line " + std::to_string(number) + " reads \"" + Printable(line) + "\"";
            }
            if (skipped <= kNumberedLines) {
                numbers += (skipped > 1 ? ", " : "") + std::to_string(number);
            }
        }
        start = end + 1;
    }
    if (skipped == 0) {
        return;
    }
    // Seven bad lines at 2, 3, 5, 8, 9, 11 and 12 are listed as "2, 3, 5, 8, 9 and 2 more".
    if (skipped > kNumberedLines) {
        numbers += " and " + std::to_string(skipped - kNumberedLines) + " more";
    }
    DebugPrint("%s: %d line%s cannot be read, skipped (%s %s); %s\n", file.c_str(), skipped,
               skipped == 1 ? "" : "s", skipped == 1 ? "line" : "lines", numbers.c_str(),
               first.c_str());
}

} // namespace

void SetConfigFolder(const std::string& folder)
{
    ConfigFolder() = folder;
}

// The folder is looked up on each call, so a change takes effect with the next load or save. The
// slash is added here.
std::string GetConfigPath(const char* name)
{
    const std::string& folder = ConfigFolder();
    return (folder.empty() ? HostProgramDir() : folder) + "/" + name;
}

// Resets only the volumes in use and the setting word. The configured volumes, m_bgmVolume and
// m_seVolume, and the file stay as they are.
void CConfig::Reset()
{
    m_curBgmVolume = kResetVolumeLevel;
    m_curSeVolume = kResetVolumeLevel;
    m_settingWord = kResetSettingWord;
}

void CConfig::Load()
{
    LoadFrom(GetConfigPath(kConfigName));
}

bool CConfig::Save() const
{
    return SaveTo(GetConfigPath(kConfigName));
}

// The last argument of each read is the default for that key. Key spellings must match those in
// SaveTo and in existing files, odd ones such as "UseGamaPad" included; a key changed in one place
// alone would lose the user's setting.
void CConfig::LoadFrom(const std::string& path)
{
    const ProfileText file = ReadProfileText(path);
    ReportUnreadableLines(path, file.text);
    ReadProfileInt(file, "Video", "Adapter", m_adapter, -1);
    ReadProfileInt(file, "Video", "Device", m_device, -1);
    ReadProfileInt(file, "Video", "Mode", m_mode, -1);
    ReadProfileInt(file, "Video", "WindowWidth", m_windowWidth, 800);
    ReadProfileInt(file, "Video", "WindowHeight", m_windowHeight, 600);
    const HostSize screen = HostScreenSize();
    // The defaults pass through the limits as well: on a screen 640 wide, the default width of 800
    // becomes 640.
    m_windowWidth = ClampToScreen(m_windowWidth, screen.width, kMinWindowWidth);
    m_windowHeight = ClampToScreen(m_windowHeight, screen.height, kMinWindowHeight);
    ReadProfileFlag(file, "Video", "KeepAspcet", m_keepAspect, 1);
    ReadProfileInt(file, "Video", "VendorID", m_vendorId, 0);
    ReadProfileInt(file, "Video", "DeviceID", m_deviceId, 0);
    ReadProfileFlag(file, "Video", "WindowMode", m_windowMode, 0);
    ReadProfileFlag(file, "Video", "WaitVSync", m_waitVSync, 1);
    ReadProfileFlag(file, "Video", "UseMipmap", m_useMipmap, 1);
    ReadProfileFlag(file, "Video", "LowTexture", m_lowTexture, 0);
    ReadProfileByte(file, "Video", "TextureFilter", m_textureFilter, 2);
    ReadProfileByte(file, "Video", "FpsMode", m_fpsMode, 0);
    ReadProfileByte(file, "Video", "FullAntiAlias", m_fullAntiAlias, 0);
    ReadProfileFlag(file, "Video", "LowEffect", m_lowEffect, 0);
    ReadProfileByte(file, "Video", "ShadowQuality", m_shadowQuality, 2);
    // Derived, not stored in the file, so it must follow the reading of UseMipmap.
    m_mipLevels = m_useMipmap ? -1 : 1;

    ReadProfileFlag(file, "Sound", "BgmOff", m_bgmOff, 0);
    ReadProfileFlag(file, "Sound", "SeOff", m_seOff, 0);
    ReadProfileByte(file, "Sound", "BgmVolume", m_bgmVolume, 6);
    ReadProfileByte(file, "Sound", "SeVolume", m_seVolume, 6);
    ReadProfileFlag(file, "Sound", "NotUseDirectSound", m_noDirectSound, 0);
    // The file may hold any byte, but the level is used as a table index: 200 becomes 9. This has
    // to happen before the levels are copied to the current ones.
    m_bgmVolume = std::min(m_bgmVolume, kMaxVolumeLevel);
    m_seVolume = std::min(m_seVolume, kMaxVolumeLevel);
    m_curBgmVolume = m_bgmVolume;
    m_curSeVolume = m_seVolume;

    ReadProfileFlag(file, "Control", "Camera45Deg", m_camera45Deg, 1);
    ReadProfileFlag(file, "Control", "UseGamaPad", m_useGamePad, 1);
    ReadProfileFlag(file, "Control", "KeyboardUseDI", m_keyboardUseDI, 1);
    ReadProfileFlag(file, "Control", "MouseUseDI", m_mouseUseDI, 1);
    // The run setting has no field of its own. It is read into a local and then becomes one bit of
    // m_settingWord.
    uint8_t defaultRun = 0;
    ReadProfileFlag(file, "Control", "DefaultRun", defaultRun, 0);
    // Only the kSettingRun bit changes; the other bits keep what they held before the load.
    m_settingWord = static_cast<uint16_t>(defaultRun != 0 ? m_settingWord | kSettingRun
                                                          : m_settingWord & ~kSettingRun);
    ReadProfileFlag(file, "Control", "ChrTrans", m_chrTrans, 0);
    ReadProfileInt(file, "Control", "LastAccessFile", m_lastAccessFile, 0);
    ReadBytes(file, "Control", "Keyboard", m_keyboard, kDefaultKeyboard);
    ReadBytes(file, "Control", "GamePad", m_gamePad, kDefaultGamePad);
    ReadProfileByte(file, "Control", "PadDeviceNo", m_padDeviceNo, 0);
    ReadBytes(file, "Control", "Mouse", m_mouse, kDefaultMouse);
    ReadProfileFlag(file, "Control", "UseWheel", m_useWheel, 1);
    ReadProfileFlag(file, "Control", "WheelReverse", m_wheelReverse, 0);
}

bool CConfig::SaveTo(const std::string& path) const
{
    // The keys are set in the file's text in memory, which then replaces the
    // file in one atomic write: a failure part-way leaves the old file whole.
    const std::string target = HostCreatePath(path);
    std::string text;
    bool ok = ReadCurrent(target, text);
    // Once `ok` is false, the && skips all later edits and finally the write. One failed key, or a
    // failed read of the old text, therefore leaves the file untouched.
    auto number = [&](const char* section, const char* key, int32_t value) {
        ok = ok && SetProfileInt(text, section, key, value);
    };
    auto bytes = [&](const char* section, const char* key, const uint8_t* values, uint32_t n) {
        ok = ok && SetProfileBytes(text, section, key, values, n);
    };

    number("Video", "Adapter", m_adapter);
    number("Video", "Device", m_device);
    number("Video", "Mode", m_mode);
    // This is the size after limiting, so a -1 in the file is replaced by a real width on saving,
    // such as 1920.
    number("Video", "WindowWidth", static_cast<int32_t>(m_windowWidth));
    number("Video", "WindowHeight", static_cast<int32_t>(m_windowHeight));
    number("Video", "VendorID", m_vendorId);
    number("Video", "DeviceID", m_deviceId);
    number("Video", "WindowMode", m_windowMode);
    number("Video", "UseMipmap", m_useMipmap);
    number("Video", "WaitVSync", m_waitVSync);
    number("Video", "LowTexture", m_lowTexture);
    number("Video", "TextureFilter", m_textureFilter);
    number("Video", "FpsMode", m_fpsMode);
    number("Video", "FullAntiAlias", m_fullAntiAlias);
    number("Video", "LowEffect", m_lowEffect);
    number("Video", "ShadowQuality", m_shadowQuality);

    number("Sound", "BgmOff", m_bgmOff);
    number("Sound", "SeOff", m_seOff);
    // The configured volumes are written, not m_curBgmVolume and m_curSeVolume, so changes made
    // only to the current levels do not reach the file.
    number("Sound", "BgmVolume", m_bgmVolume);
    number("Sound", "SeVolume", m_seVolume);
    number("Sound", "NotUseDirectSound", m_noDirectSound);

    number("Control", "Camera45Deg", m_camera45Deg);
    number("Control", "UseGamaPad", m_useGamePad);
    number("Control", "KeyboardUseDI", m_keyboardUseDI);
    number("Control", "MouseUseDI", m_mouseUseDI);
    // Turns the bit back into the 0 or 1 that LoadFrom reads; the rest of the setting word is not
    // saved here.
    number("Control", "DefaultRun", (m_settingWord & kSettingRun) != 0 ? 1 : 0);
    number("Control", "ChrTrans", m_chrTrans);
    number("Control", "LastAccessFile", m_lastAccessFile);
    // sizeof gives the full table length because the field is an array member; with a pointer it
    // would give the pointer's size.
    bytes("Control", "Keyboard", m_keyboard, sizeof(m_keyboard));
    bytes("Control", "GamePad", m_gamePad, sizeof(m_gamePad));
    number("Control", "PadDeviceNo", m_padDeviceNo);
    bytes("Control", "Mouse", m_mouse, sizeof(m_mouse));
    number("Control", "UseWheel", m_useWheel);
    number("Control", "WheelReverse", m_wheelReverse);

    ok = ok && HostWriteFileAtomic(target, text.data(), text.size());
    if (!ok) {
        DebugPrint("CConfig::Save: could not write %s\n", target.c_str());
    }
    return ok;
}
