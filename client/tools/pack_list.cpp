/*
 * Turns list texts into packs and packs' contents into list texts. LoadSList_fromText takes one
 * token from a line, reads the file it names into a CPackList and obeys the marks that end the
 * text or write a pack; OutputCCLmPack and OutputCCLmText write a list out. IsSkippedEntry is the
 * filter callers ask before adding: it looks in the list itself and then, depending on the tool's
 * global settings, in list texts on disk. Entries are compared by base name, so files of the same
 * name from different folders count as one.
 */
#include "tools/pack_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/fs/host_read_file.h"
#include "system/cclm_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/file_path_guard.h"
#include "tools/pack_gather.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"

namespace {

// Both marks are searched for anywhere inside a token, not just at its start.
constexpr std::string_view kExitMark = "#exit";
constexpr std::string_view kOutputMark = "#output:";
constexpr const char* kResidentList = "cclm/sysonmem.txt";
constexpr const char* kMc1Folder = "cclm/mc1";
// Entries the game reads in place or that hold little to pack; ".it3"
// models above this size are stored too.
constexpr const char* kStoredKinds[] = {".itp", ".itc", ".png", ".bcc", ".flg", "._bn", ".dtb"};
constexpr uint32_t kLargeModel = 0x80000;

// Plain ASCII ranges, independent of the locale: a byte of 0x80 or above neither starts nor
// continues a token.
bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsTokenStart(unsigned char c)
{
    return IsAsciiAlnum(c) || c == '_' || c == '#' || c == '/' || c == '\\' || c == '.';
}

// A ':' may stand inside a token but not begin one. That keeps "#output:name" together as one
// token, from which LoadSList_fromText cuts the name.
bool IsTokenChar(unsigned char c)
{
    return IsAsciiAlnum(c) || c == '_' || c == '/' || c == '\\' || c == ':' || c == '#' || c == '.';
}

// A list text larger than this is no list: refused unread.
constexpr uint64_t kListTextLimit = 64u << 20;

// The lines of a list text, each cut as a line reader of kListLineLength
// characters cuts it, without its CR and LF.
std::vector<std::string> SplitListLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        // A line over the limit is cut there and its rest comes out as a further line, so it can
        // yield a token of its own. Empty lines are kept; GetListToken finds nothing in them.
        size_t end = std::min(text.size(), kListLineLength);
        const size_t feed = text.substr(0, end).find('\n');
        if (feed != std::string_view::npos) {
            end = feed + 1;
        }
        std::string line(text.substr(0, end));
        text.remove_prefix(end);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Missing and refused are kept apart because IsInListText accepts a missing list without a word
// but gives a notice for a refused one.
enum class ListRead { kRead, kMissing, kRefused };

// Reads the list text at `path` whole. A list that is no regular file, is
// over kListTextLimit or holds a NUL byte (binary data, not text) is
// refused, *why saying why.
ListRead ReadListText(const std::string& path, std::vector<std::string>& lines, std::string* why)
{
    lines.clear();
    std::vector<uint8_t> bytes;
    switch (HostReadWholeFile(path, kListTextLimit, &bytes)) {
    case HostReadResult::kRead:
        break;
    case HostReadResult::kMissing:
        return ListRead::kMissing;
    case HostReadResult::kTooLarge:
        *why = "it is over 64 MB";
        return ListRead::kRefused;
    case HostReadResult::kTooSmall:
    case HostReadResult::kFailed:
        *why = ToolFileUnreadable(path);
        // The check may find nothing wrong with the path although the read failed, so a general
        // reason is put in its place.
        if (why->empty()) {
            *why = "reading it failed";
        }
        return ListRead::kRefused;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(nul), '\n');
        *why = "it holds a NUL byte (line " + std::to_string(line + 1) + "): it is no text";
        return ListRead::kRefused;
    }
    lines = SplitListLines(text);
    return ListRead::kRead;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder part of a path, without its last separator ("" for none).
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

bool CPackList::Add(stListRecord record)
{
    // A record over the capacity is reported and dropped, and the list keeps what it has.
    // Duplicates are not looked for here; callers ask IsSkippedEntry first.
    if (m_records.size() >= m_capacity) {
        PackToolFailure("the list is full (%zu files): \"%s\" is left out\n", m_capacity,
                        record.path.empty() ? record.key.c_str() : record.path.c_str());
        return false;
    }
    m_records.push_back(std::move(record));
    return true;
}

bool CPackList::HasKeyOf(std::string_view path) const
{
    // The folder is taken off before the search through the keys, so "chr/a.itc" is found when
    // "apl/a.itc" is listed.
    std::string key = GetBaseName(path);
    for (const stListRecord& record : m_records) {
        if (NameKeyEquals(key, record.key.c_str(), record.key.size() + 1)) {
            return true;
        }
    }
    return false;
}

bool GetListToken(std::string& token, std::string_view line)
{
    token.clear();
    size_t at = 0;
    // Leading blanks, quotes and other characters that cannot start a token are passed over: from
    // a line holding "chr/a.itc" in quotes followed by a comma, the token is chr/a.itc.
    while (at < line.size() && !IsTokenStart(static_cast<unsigned char>(line[at]))) {
        ++at;
    }
    // A line whose first token character is '/' gives no token. That makes "//" lines comments,
    // and it also means a listed path cannot begin with a slash.
    if (at == line.size() || line[at] == '/') {
        return false;
    }
    size_t end = at;
    while (end < line.size() && IsTokenChar(static_cast<unsigned char>(line[end]))) {
        ++end;
    }
    token = line.substr(at, end - at);
    return true;
}

bool MakeCCLmListData(stListRecord& record, const std::string& path, bool pathOnly,
                      std::string* why)
{
    record.key = GetBaseName(path);
    record.path = path;
    // Stops before size and data, which then keep what the caller had in them; GatherEffectFiles
    // fills them itself.
    if (pathOnly) {
        return true;
    }
    record.size = 0;
    if (!ReadWholeFile(path, record.data, why)) {
        // A failed read can leave a buffer that is sized but not filled, so it is emptied. The key
        // and the path stay set.
        record.data.clear();
        return false;
    }
    record.size = static_cast<uint32_t>(record.data.size());
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string* why)
{
    // A folder, a named pipe or a file the file layer cannot hold is
    // refused before it is opened, with its reason.
    const std::string unreadable = ToolFileUnreadable(ResolveDataRootPath(path));
    // The only place where *why is set; the failures below leave it as it was, so callers must
    // cope with an empty reason.
    if (!unreadable.empty()) {
        if (why != nullptr) {
            *why = unreadable;
        }
        return false;
    }
    CSafeFile file;
    if (!file.Open(path.c_str(), "rb")) {
        return false;
    }
    const int32_t size = file.GetSize();
    if (size < 0) {
        return false;
    }
    data.resize(static_cast<size_t>(size));
    // An empty file is a success without a read. A short read counts as a failure, and the
    // contents of the buffer are then not to be used.
    return size == 0 || file.Read(data.data(), 1, size) == size;
}

bool IsInListText(const std::string& listPath, std::string_view path)
{
    std::vector<std::string> lines;
    std::string why;
    const ListRead read = ReadListText(listPath, lines, &why);
    // A missing list comes through here without a notice: its lines are empty, so nothing is found
    // and the answer is false.
    if (read == ListRead::kRefused) {
        PackToolNotice("%s is not read: %s; it leaves nothing out\n", listPath.c_str(),
                       why.c_str());
    }
    std::string key = GetBaseName(path);
    std::string token;
    // The marks have no effect here: names behind "#exit" count as listed too.
    for (const std::string& line : lines) {
        if (!GetListToken(token, line)) {
            continue;
        }
        std::string listed = GetBaseName(token);
        if (NameKeyEquals(key, listed.c_str(), listed.size() + 1)) {
            PackToolPrint("    [%s] is skipped. (on [%s])\n", listed.c_str(), listPath.c_str());
            return true;
        }
    }
    return false;
}

bool IsInMc1Lists(const std::string& scenario, std::string_view path)
{
    std::string folder = std::string(g_aszToolArg[0]);
    folder = folder.empty() ? kMc1Folder : folder + "/" + kMc1Folder;
    // With the root "out" and the scenario "x" this looks in "out/cclm/mc1/x_1.txt" and, if the
    // name is not there, in "x_2.txt".
    return IsInListText(folder + "/" + scenario + "_1.txt", path) ||
           IsInListText(folder + "/" + scenario + "_2.txt", path);
}

bool IsSkippedEntry(const CPackList& list, std::string_view path)
{
    // The list in memory is asked first, as the tests below read and split whole texts from disk
    // at each call.
    if (list.HasKeyOf(path)) {
        return true;
    }
    if (!g_strPackToolScenaName.empty() && IsInMc1Lists(g_strPackToolScenaName, path)) {
        return true;
    }
    // The resident list counts just while the tool's flag is set; otherwise its files are packed
    // like others.
    if (g_bPackToolSkipResident) {
        std::string root = g_aszToolArg[0];
        std::string resident = root.empty() ? kResidentList : root + "/" + kResidentList;
        return IsInListText(resident, path);
    }
    return false;
}

std::string MakeToolPath(const std::string& root, std::string_view relative)
{
    std::string tail(relative);
    for (char& c : tail) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string base = root;
    // Separators go from the end of the root and from the start of the relative part, so that one
    // slash joins them: "out/" and "/chr/a.itc" give "out/chr/a.itc". With an empty root a leading
    // slash in the relative part is kept.
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) {
        base.pop_back();
    }
    if (!base.empty()) {
        size_t start = tail.find_first_not_of('/');
        tail.erase(0, start == std::string::npos ? tail.size() : start);
    }
    NormalizePath(tail.data(), tail.c_str());
    // The path is normalized in the string's own buffer, which leaves the string's length
    // unchanged, so it is cut at the new terminator.
    tail.resize(std::strlen(tail.c_str()));
    return base.empty() ? tail : base + "/" + tail;
}

int LoadSList_fromText(const std::string& listText, const std::string& root, CPackList& list)
{
    PackToolPrint("-\n\n");
    std::vector<std::string> lines;
    std::string why;
    // The answer is 0 just when the text itself cannot be read. Single files that do not open are
    // reported, and the loading goes on and still answers 1.
    switch (ReadListText(listText, lines, &why)) {
    case ListRead::kRead:
        break;
    case ListRead::kMissing:
        PackToolFailure("LoadSList_fromText: <%s> is not found\n", listText.c_str());
        return 0;
    case ListRead::kRefused:
        PackToolFailure("LoadSList_fromText: <%s> is not read: %s\n", listText.c_str(),
                        why.c_str());
        return 0;
    }
    DebugPrint(" from %s ...\n", listText.c_str());
    std::string token;
    for (const std::string& line : lines) {
        if (!GetListToken(token, line)) {
            continue;
        }
        // Ends the text but not the list: what was gathered so far stays for the caller to write.
        if (token.find(kExitMark) != std::string::npos) {
            break;
        }
        size_t cut = token.find(kOutputMark);
        if (cut != std::string::npos) {
            // The name is taken as it stands: relative names from the
            // current folder, as the command line's.
            OutputCCLmPack(token.substr(cut + kOutputMark.size()), list);
            // Emptied whether or not the pack was written. The duplicate test starts afresh with
            // it, so a file can go into several packs of one text.
            list.Clear();
            continue;
        }
        std::string path = MakeToolPath(root, token);
        if (IsSkippedEntry(list, path)) {
            continue;
        }
        // An effect brings its textures, models, sounds and children along, so it does not go in
        // as a single record like other files.
        if (path.find(".eff") != std::string::npos) {
            if (!GatherEffectFiles(path, list, root)) {
                PackToolFailure("%s open is failed★★★★\n", path.c_str());
            }
            continue;
        }
        stListRecord record;
        std::string why;
        if (MakeCCLmListData(record, path, false, &why)) {
            if (list.Add(std::move(record))) {
                DebugPrint("add \"%s\"\n", path.c_str());
            }
        } else {
            PackToolFailure("%s open is failed★★★★%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                            why.c_str());
            DebugPrint("ややっ！？ %s\n", path.c_str());
        }
    }
    return 1;
}

bool IsStoredEntry(std::string_view key, uint32_t size)
{
    for (const char* kind : kStoredKinds) {
        // An exact comparison of the ending, case included, so the key is expected in lower case.
        if (EndsWith(key, kind)) {
            return true;
        }
    }
    // A model of exactly 524288 bytes is still packed; one byte more and it is stored.
    return EndsWith(key, ".it3") && size > kLargeModel;
}

bool OutputCCLmPack(const std::string& packName, const CPackList& list)
{
    // No file is written for an empty list, so callers may pass one without testing it first.
    if (list.Empty()) {
        return false;
    }
    DebugPrint("\n>> %s - - - - - - - -\n", packName.c_str());
    PackToolPrint(">> %s - - - - - - - -\n", packName.c_str());
    const int count = static_cast<int>(list.Count());
    // The table belongs to this function from here on: a failed entry hands it to
    // DiscardCCLmDirTable, otherwise CPU::Del frees it after the write.
    CCLmDirTable* table = AllocCCLmDirTable(count);
    if (table == nullptr) {
        PackToolFailure("%s: no room for a directory of %d entries; not written\n",
                        packName.c_str(), count);
        return false;
    }
    // Gives an empty file a valid address to pass on, since data() of an empty vector may be null.
    static const uint8_t s_none = 0;
    for (int i = 0; i < count; ++i) {
        const stListRecord& record = list[static_cast<size_t>(i)];
        // An empty file has nothing to pack.
        const bool stored = record.size == 0 || IsStoredEntry(record.key, record.size);
        const uint8_t* data = record.data.empty() ? &s_none : record.data.data();
        int added = stored ? AddCCLmEntryRaw(table, i, record.key.c_str(), data, record.size)
                           : AddCCLmEntryPacked(table, i, record.key.c_str(), data, record.size);
        if (added == 0) {
            PackToolFailure("%s: entry \"%s\" cannot be added; the pack is not written\n",
                            packName.c_str(), record.key.c_str());
            // At this point i is the number of entries added before the failing one.
            DiscardCCLmDirTable(table, i);
            return false;
        }
        DebugPrint(" %c[%d] : %s (%d KB)(%d)\n", stored ? '-' : '*', i, record.key.c_str(),
                   static_cast<int>(record.size >> 10), static_cast<int>(record.size));
        PackToolPrint(" %c[%d] : %s (%d KB)(%d)\n", stored ? '-' : '*', i, record.key.c_str(),
                      static_cast<int>(record.size >> 10), static_cast<int>(record.size));
    }
    // Only the file name is lower-cased: the folders are the caller's.
    std::string folder = FolderOf(packName);
    std::string name = GetBaseName(packName.substr(folder.empty() ? 0 : folder.size() + 1));
    std::string path = folder.empty() ? name : folder + "/" + name;
    std::string why;
    const int written = WriteCCLm(table, count, path.c_str(), &why);
    // Freed before the result is tested, so that a failed write releases the table as well.
    CPU::Del(table);
    DebugPrint("\n");
    if (written == 0) {
        PackToolFailure("%s could not be written: %s\n", path.c_str(), why.c_str());
        return false;
    }
    ++PackToolResult().packsWritten;
    return true;
}

bool OutputCCLmText(const std::string& name, const CPackList& list)
{
    if (list.Empty()) {
        return false;
    }
    std::string fileName = name + ".txt";
    // Opened in binary mode so that the line feeds go out as they are on every platform.
    CToolFile file;
    if (!file.Open(fileName, "wb")) {
        return false;
    }
    PackToolPrint("OutputCCLmText %s\n", fileName.c_str());
    for (const stListRecord& record : list.Records()) {
        // One path to a line, the form LoadSList_fromText reads back. Contents are not needed, so
        // records made with the path alone will do.
        std::string line = record.path + "\n";
        file.Write(line.data(), line.size());
        PackToolPrint("   ->(%s", line.c_str());
    }
    DebugPrint("\n");
    return file.Close();
}

void MakePack_fromText(const std::string& listText, const std::string& root,
                       const std::string& packName)
{
    PackToolPrint("MakePack_fromText %s > %s %s\n", listText.c_str(), packName.c_str(),
                  g_aszToolArg[0]);
    CPackList list(kTextListCapacity);
    // The answer is not needed: if the text cannot be read the list stays empty and no pack is
    // written. If the text holds "#output:" marks, packName gets just the files behind the last
    // one.
    LoadSList_fromText(listText, root, list);
    OutputCCLmPack(packName, list);
}
