#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One file of a pack list: the path it was read from, its name key (the
// lower-case base name with extension, the entry name in the pack and the
// identity of every duplicate test), its size and its whole contents.
struct stListRecord {
    std::string path;
    std::string key;
    uint32_t size = 0;
    std::vector<uint8_t> data;
};

// The files of one pack, in the order they were added, up to a capacity the
// building step chooses. A full list refuses further files with a console
// line and counts the refusal as a failure of the run.
class CPackList {
public:
    explicit CPackList(size_t capacity) : m_capacity(capacity) { m_records.reserve(capacity); }

    size_t Count() const { return m_records.size(); }
    size_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_records.empty(); }
    const stListRecord& operator[](size_t i) const { return m_records[i]; }
    const std::vector<stListRecord>& Records() const { return m_records; }

    // Appends the record; false (said on the console) when the list is full.
    bool Add(stListRecord record);
    // Forgets every record and frees their contents.
    void Clear() { m_records.clear(); }
    // True when a record holds the name key of `path` (ignoring case).
    bool HasKeyOf(std::string_view path) const;

private:
    size_t m_capacity;
    std::vector<stListRecord> m_records;
};

// Capacities of the lists of the building steps.
constexpr size_t kTextListCapacity = 512;
constexpr size_t kYousoListCapacity = 256;

// Lines of a list text are read at most this many characters at a time; the
// rest of a longer line is read as a line of its own.
constexpr size_t kListLineLength = 255;

// The entry a list-text line carries: leading characters up to the first
// letter, digit, '_', '#', '/', '\' or '.' are skipped; a line that ends
// there or whose first kept character is '/' carries none (false); else the
// token is the run of letters, digits, '_', '/', '\', ':', '#' and '.'.
bool GetListToken(std::string& token, std::string_view line);

// Fills `record` for `path`: its key and path, and unless `pathOnly` its
// size and contents read through the file layer. False (nothing said) when
// the file does not open or cannot be read whole; *why (if given) then says
// why when a reason is known.
bool MakeCCLmListData(stListRecord& record, const std::string& path, bool pathOnly,
                      std::string* why = nullptr);
// Reads a file whole through the file layer into `data`; false when it is a
// folder, no regular file or over 2 GiB (*why, if given, says which), does
// not open or reads short.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data,
                   std::string* why = nullptr);

// True when the list text `listPath` names a file of the same base name as
// `path` (ignoring case); says so on the console. False when it does not
// open.
bool IsInListText(const std::string& listPath, std::string_view path);
// The two MC1 list texts of a scenario under the root's "cclm/mc1".
bool IsInMc1Lists(const std::string& scenario, std::string_view path);
// Whether a file is left out of `list`: listed already, in the current
// scenario's MC1 lists, or in the resident list while that check is on.
bool IsSkippedEntry(const CPackList& list, std::string_view path);

// Reads a list text and adds its files to `list` (effects with everything
// they use). A "#exit" token ends it; a "#output:" token writes the files
// listed so far as the pack it names (a relative name from the current
// folder) and empties the list. Files are found under `root` (the token as
// given without one). 0 when the list text does not open or is refused
// (no regular file, too large, or holding NUL bytes: no text), said with
// its reason; else 1. The files after the last cut stay in the list.
int LoadSList_fromText(const std::string& listText, const std::string& root, CPackList& list);

// Writes the list as a CCLm pack: entries of the kinds that are kept as they
// are stored, the others LZ-packed. Only the file name is lower-cased. False
// when the list is empty (nothing written) or the pack could not be built or
// written (a failure of the run, said on the console).
bool OutputCCLmPack(const std::string& packName, const CPackList& list);

// Writes the paths of the list, one a line, to "<name>.txt".
bool OutputCCLmText(const std::string& name, const CPackList& list);

// Builds the packs of one list text: each "#output:" cut, then the files
// after the last cut as `packName`.
void MakePack_fromText(const std::string& listText, const std::string& root,
                       const std::string& packName);

// Whether an entry of this key and size is stored unchanged ('-') rather
// than LZ-packed ('*').
bool IsStoredEntry(std::string_view key, uint32_t size);

// `root` + "/" + `relative` with '\' turned into '/' and the part under the
// root shortened to 8.3 lower-case names; `relative` alone without a root.
std::string MakeToolPath(const std::string& root, std::string_view relative);
