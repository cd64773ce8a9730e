/*
 * Keeps one pending save, load or slot request in a shared state and carries it out when
 * SaveFileUpdate is called. A start call notes the request and, for a save, fills in the check
 * words; updates then answer busy while the list screen is open, and the update that gets a slot
 * does all the file work at once. Slot saves made through the list are staged beside the old files
 * and renamed, the record first, so that SaveFileRecover can tell from the names left behind
 * whether an interrupted save counts. Loads compare size and check words before the record is
 * accepted.
 */
#include "game/main/savedata/save_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/savedata/save_list_game_host.h"
#include "game/main/savedata/save_records.h"
#include "host/fs/host_durable_writes.h"
#include "host/fs/host_path.h"
#include "host/fs/host_read_file.h"
#include "host/system/local_time.h"
#include "host/text/cp932.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"
#include "system/file_system.h"

namespace {

enum class Operation { None, Load, Save, Slot, Delete, List, CheckSlot };

constexpr const char* kRecordFile = "SAVEDATA.DAT";
constexpr const char* kInfoFile = "info.txt";
constexpr const char* kIconFile = "icon0.png";
// A file of a save written whole and waiting to be renamed into place.
constexpr const char* kStaged = ".new";
// A file cut short while it was written (host/fs/host_durable_writes.cpp).
constexpr const char* kUnfinished = ".tmp";
constexpr const char* kLastFile = "savefile/last.txt";
constexpr int kDigits = 4;

struct SaveFileState {
    Operation operation = Operation::None;
    // Borrowed from the caller, not copied: the buffer must live, unchanged, from the start call
    // to the update that ends the operation.
    uint8_t* record = nullptr;
    uint32_t length = 0; // record + check words
    uint32_t option = 0;
    char slot[kSaveSlotNameBytes] = {};
    bool hasSlot = false;
    int listMode = 0;
    char names[kSaveSlotNames][kSaveSlotNameBytes] = {};
    std::string root;
    std::string noDataText;
    std::string secondPath;
    CWindow* window = nullptr;
    // These texts and the icon are borrowed pointers too. They are read when the slot files are
    // written, so they must stay valid until then.
    const char* title = nullptr;
    const char* subTitle = nullptr;
    const char* detail = nullptr;
    const void* icon = nullptr;
    uint32_t iconLength = 0;
    SaveListScreen* list = nullptr;
    SaveFileWriter* writer = nullptr;
    // The host writes of the current save: each folder they touch is synced
    // once, when the save is done.
    HostDurableWrites writes;
};

SaveFileState& State()
{
    static SaveFileState state;
    return state;
}

SaveFileWriter& Writer()
{
    static SaveFileWriter host;
    SaveFileState& s = State();
    // Without a writer set, the host one is used; its methods go through the state's `writes`,
    // which is how the folders they touch get synced by Finish.
    return s.writer != nullptr ? *s.writer : host;
}

// The default picture of a slot is a small PNG; a larger file is refused.
constexpr uint64_t kIconFileLimit = 1u << 20;

void StoreCheckWords(uint8_t* record, uint32_t length)
{
    // The length is unsigned: with fewer bytes than the check words need, the subtraction below
    // would wrap to a huge size.
    if (length < kSaveCheckBytes) {
        return;
    }
    uint32_t words[2];
    SaveFileCheckWords(record, length - kSaveCheckBytes, &words[0], &words[1]);
    std::memcpy(record + length - kSaveCheckBytes, words, sizeof(words));
}

void Finish()
{
    // Only the operation is cleared. Record, length, slot and list mode stay, and the update
    // functions still read them after calling this.
    State().operation = Operation::None;
}

void SetSlot(const char* slot)
{
    SaveFileState& s = State();
    // A null slot and an empty one differ: null sends the record to the root folder, see
    // RecordPath.
    s.hasSlot = slot != nullptr;
    // The old name is wiped before the new one is read, so `slot` must not point into the state's
    // own buffer. A name that is too long is cut to fit.
    std::memset(s.slot, 0, sizeof(s.slot));
    if (slot != nullptr) {
        std::snprintf(s.slot, sizeof(s.slot), "%s", slot);
    }
}

void Start(Operation operation, uint32_t option, void* record, uint32_t length, const char* slot,
           int listMode)
{
    SaveFileState& s = State();
    // There is one request at a time: a start made before the last one ended replaces it.
    s.operation = operation;
    s.option = option;
    s.record = static_cast<uint8_t*>(record);
    s.length = record != nullptr ? length : 0;
    s.listMode = listMode;
    SetSlot(slot);
}

// Steps the list screen for an operation through it: 0 busy, -1 backed out
// or closing, 1 a slot was chosen (it becomes the slot name), 2 none was.
int StepList(int frames)
{
    SaveFileState& s = State();
    if (s.list == nullptr) {
        DebugPrint("SaveFileUpdate: no save list screen is set; the operation ends unchosen\n");
        return -1;
    }
    const int answer = s.list->Update(frames);
    if (answer == 0) {
        return 0;
    }
    if (answer < 0) {
        return -1;
    }
    // Zeroed first and closed by hand afterwards, so the name ends inside the buffer whatever the
    // list writes into it.
    char chosen[kSaveSlotNameBytes] = {};
    s.list->GetSelectedName(chosen);
    chosen[kSaveSlotNameBytes - 1] = '\0';
    if (chosen[0] == '\0') {
        return 2;
    }
    SetSlot(chosen);
    return 1;
}

std::string SlotFolder()
{
    SaveFileState& s = State();
    // The root already ends in a separator, which SaveFileSetRoot sees to.
    return s.root + "savedata/" + s.slot + "/";
}

std::string RecordPath()
{
    SaveFileState& s = State();
    return s.hasSlot ? SlotFolder() + kRecordFile : s.root + kRecordFile;
}

// The 9 bytes of last.txt after saving the current slot.
bool MakeLastText(char out[kSaveLastBytes])
{
    SaveFileState& s = State();
    // Three characters, then four digits, make seven at least. Only the length is tested, not that
    // the last four are digits.
    if (std::strlen(s.slot) < 3 + kDigits) {
        DebugPrint("SaveFile: slot \"%s\" has no number; last.txt is left alone\n", s.slot);
        return false;
    }
    const char* digits = s.slot + 3;
    // Zeroed, with one byte more than is read for the terminator. A missing or short file leaves
    // zero bytes, which anyZero detects.
    char old[kDigits * 2 + 1] = {};
    SaveFileReadLast(old, kDigits * 2, (s.root + kLastFile).c_str());
    auto anyZero = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            if (old[i] == '\0') {
                return true;
            }
        }
        return false;
    };
    // The file holds two slot numbers and a flag for which half is newer. Numbers starting with 1
    // go in the second half: with "00071003" on disk, saving number 1005 gives "000710051", while
    // saving 0012 gives "001210030". The other half is kept, or becomes "0000" when the old bytes
    // are incomplete.
    if (digits[0] == '1') {
        std::memcpy(out, anyZero(0, kDigits) ? "0000" : old, kDigits);
        std::memcpy(out + kDigits, digits, kDigits);
        out[2 * kDigits] = '1';
    } else {
        std::memcpy(out, digits, kDigits);
        std::memcpy(out + kDigits, anyZero(0, 2 * kDigits) ? "0000" : old + kDigits, kDigits);
        out[2 * kDigits] = '0';
    }
    return true;
}

// One text field of info.txt: the handed text, else the default file's
// first `size` bytes, converted to CP932 and zero-padded to `size`.
void FillInfoField(char* field, int size, const char* handed, const char* defaultName)
{
    std::string text;
    if (handed != nullptr) {
        text = handed;
    } else {
        // One byte more than the field, because SaveFileReadLast puts a terminator after the last
        // byte read.
        std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
        SaveFileReadLast(bytes.data(), static_cast<size_t>(size),
                         SaveFileGetDataPath(defaultName).c_str());
        text = bytes.data();
    }
    std::memset(field, 0, static_cast<size_t>(size));
    Utf8ToAnsi(field, size, text.c_str());
}

void MakeInfo(uint8_t out[kSaveInfoBytes])
{
    SaveFileState& s = State();
    // The fields follow each other without separators, so their order and sizes must match
    // SaveFileParseInfo; changing either makes existing info.txt files unreadable.
    char* field = reinterpret_cast<char*>(out);
    FillInfoField(field, kSaveInfoTitleBytes, s.title, "savefile/title.txt");
    field += kSaveInfoTitleBytes;
    FillInfoField(field, kSaveInfoSubTitleBytes, s.subTitle, "savefile/dtitle.txt");
    field += kSaveInfoSubTitleBytes;
    FillInfoField(field, kSaveInfoDetailBytes, s.detail, "savefile/detail.txt");
    field += kSaveInfoDetailBytes;
    const HostLocalTime now = HostGetLocalTime();
    char date[32];
    // The remainders hold the year to four digits and the rest to two, so the text keeps a fixed
    // width of sixteen characters.
    std::snprintf(date, sizeof(date), "%04d/%02d/%02d %02d:%02d", now.year % 10000, now.month % 100,
                  now.day % 100, now.hour % 100, now.minute % 100);
    std::memset(field, 0, kSaveInfoDateBytes);
    // One byte less than the field is copied, so its last byte stays zero.
    std::memcpy(field, date, kSaveInfoDateBytes - 1);
}

// The picture of the slot: the icon handed over, else the default file's
// bytes (into `fallback`). With neither it is empty, as a copy of the
// missing default file would be: the list then shows no picture for the
// slot, never the one of the save it replaces.
const void* SlotPicture(std::vector<uint8_t>& fallback, size_t* length)
{
    SaveFileState& s = State();
    if (s.icon != nullptr && s.iconLength != 0) {
        *length = s.iconLength;
        // The result is either the caller's icon or memory owned by `fallback`, so it may be used
        // only while `fallback` lives and is not changed.
        return s.icon;
    }
    if (HostReadWholeFile(SaveFileGetDataPath("savefile/icon0.png"), kIconFileLimit, &fallback) ==
        HostReadResult::kRead) {
        *length = fallback.size();
        return fallback.data();
    }
    DebugPrint("SaveFile: no icon and no savefile/icon0.png; the slot's picture is empty\n");
    fallback.clear();
    *length = 0;
    // The pointer of an empty vector may be null, so a writer has to accept null together with a
    // length of 0.
    return fallback.data();
}

void DropStaged(const std::string& folder)
{
    for (const char* name : {kRecordFile, kInfoFile, kIconFile}) {
        // Called after any failure, so some of these names may never have been written.
        HostRemoveFile(folder + name + kStaged);
    }
}

// The slot's record, info.txt and icon0.png written whole beside their
// places, then renamed into place, the record first. False (logged, the
// written ones removed) when a file could not be written or the record not
// renamed: the old slot stands as it was.
bool PutSlotFiles()
{
    SaveFileState& s = State();
    SaveFileWriter& writer = Writer();
    const std::string folder = SlotFolder();
    uint8_t info[kSaveInfoBytes];
    MakeInfo(info);
    std::vector<uint8_t> fallback;
    size_t iconLength = 0;
    const void* icon = SlotPicture(fallback, &iconLength);

    const std::string record = folder + kRecordFile;
    // The record is staged first and the chain stops at the first failure. Until the record is
    // renamed, its waiting file therefore stands beside any waiting info or picture, and
    // RecoverSlot relies on exactly that to know the save was not made.
    const bool written =
        writer.WriteAtomic(record + kStaged, s.record, s.length) &&
        writer.WriteAtomic(folder + kInfoFile + kStaged, info, sizeof(info)) &&
        writer.WriteAtomic(folder + kIconFile + kStaged, icon, iconLength);
    // Renaming the record is the point where the save counts. Before it the old slot is complete;
    // after it the new record stands, and the other two files only have to catch up.
    if (!written || !writer.Rename(record + kStaged, record)) {
        DebugPrint("SaveFile: the files of %s could not be written; the old save stands\n",
                   folder.c_str());
        DropStaged(folder);
        return false;
    }
    // The record's new name is made durable before the others follow it.
    if (!s.writes.Finish()) {
        DebugPrint("SaveFile: the folders of %s could not be synced\n", folder.c_str());
    }
    for (const char* name : {kInfoFile, kIconFile}) {
        const std::string path = folder + name;
        // A failed rename is logged but does not fail the save, since the record is already in
        // place and RecoverSlot can finish the move from the waiting file.
        if (HostPathExists(path + kStaged) && !writer.Rename(path + kStaged, path)) {
            DebugPrint("SaveFile: %s could not be put in place; the next start does it\n",
                       path.c_str());
        }
    }
    return true;
}

void WriteLastText()
{
    SaveFileState& s = State();
    SaveFileWriter& writer = Writer();
    char last[kSaveLastBytes];
    if (MakeLastText(last)) {
        const std::string path = s.root + kLastFile;
        // The folder may not exist yet, so it is made before the write. A failure here is only
        // logged: last.txt does not decide whether the save succeeded.
        if (!writer.MakeDirs(s.root + "savefile/") ||
            !writer.WriteAtomic(path, last, sizeof(last))) {
            DebugPrint("SaveFile: %s could not be written\n", path.c_str());
        }
    }
}

// An operation through the list goes on once a slot is chosen; until then,
// or when none is, false with the layer's answer.
bool ChooseThroughList(int frames, int* answer)
{
    // Any other list mode uses the slot handed to the start call and goes on at once.
    if (State().listMode != kSaveListModeScreen) {
        return true;
    }
    const int chosen = StepList(frames);
    if (chosen == 1) {
        return true;
    }
    // While the list is busy, `answer` is left alone, so the caller has to preset it to busy.
    // Backing out gives not found; closing without a choice gives finished.
    if (chosen != 0) {
        Finish();
        *answer = chosen < 0 ? kSaveFileNotFound : kSaveFileFinished;
    }
    return false;
}

int UpdateSave(int frames)
{
    SaveFileState& s = State();
    int answer = kSaveFileBusy;
    if (!ChooseThroughList(frames, &answer)) {
        return answer;
    }
    // The request is closed before the work, so every way out below ends it: a failed save is not
    // tried again by the next update.
    Finish();
    if (s.record == nullptr) {
        DebugPrint("SaveFileUpdate: a save without a record\n");
        return kSaveFileCannotWrite;
    }
    SaveFileWriter& writer = Writer();
    if (s.hasSlot && !writer.MakeDirs(SlotFolder())) {
        DebugPrint("SaveFile: the folder %s could not be made\n", SlotFolder().c_str());
        return kSaveFileCannotWrite;
    }
    const std::string path = RecordPath();
    // Only a save through the list writes info.txt, the picture and last.txt. A slot named
    // directly, or no slot, gets the record alone, written straight to its place.
    if (s.listMode == kSaveListModeScreen && s.hasSlot) {
        if (!PutSlotFiles()) {
            (void)s.writes.Finish();
            return kSaveFileCannotWrite;
        }
        WriteLastText();
    } else if (!writer.WriteAtomic(path, s.record, s.length)) {
        DebugPrint("SaveFile: %s could not be written; the old save stands\n", path.c_str());
        (void)s.writes.Finish();
        return kSaveFileCannotWrite;
    }
    // Every file is in place, its data synced: one sync of each folder makes
    // the save survive a power loss before it is reported done.
    if (!s.writes.Finish()) {
        DebugPrint("SaveFile: the folders of %s could not be synced\n", path.c_str());
        return kSaveFileCannotWrite;
    }
    return kSaveFileDone;
}

int UpdateLoad(int frames)
{
    SaveFileState& s = State();
    int answer = kSaveFileBusy;
    if (!ChooseThroughList(frames, &answer)) {
        return answer;
    }
    Finish();
    const std::string path = RecordPath();
    if (s.record == nullptr) {
        return kSaveFileNotFound;
    }
    // Guards the unsigned subtractions below, which would wrap for a shorter length.
    if (s.length < kSaveCheckBytes) {
        DebugPrint("SaveFile: a record of %u bytes has no room for its check words\n", s.length);
        return kSaveFileDamaged;
    }
    // A file of any size but the record's is refused before it is read.
    std::vector<uint8_t> bytes;
    // The same length serves as upper and lower limit, so a successful read yields exactly the
    // bytes the copy below needs.
    const HostReadResult read = HostReadWholeFile(path, s.length, &bytes, s.length);
    if (read == HostReadResult::kTooLarge || read == HostReadResult::kTooSmall) {
        DebugPrint("SaveFile: %s is %s than its %u bytes, refused unread\n", path.c_str(),
                   read == HostReadResult::kTooLarge ? "larger" : "smaller", s.length);
        return kSaveFileDamaged;
    }
    if (read != HostReadResult::kRead) {
        return kSaveFileNotFound;
    }
    // The caller's buffer is filled before the checks, so after a damaged answer it may hold the
    // refused contents and must not be used.
    std::memcpy(s.record, bytes.data(), bytes.size());
    uint32_t expected[2];
    uint32_t stored[2];
    SaveFileCheckWords(s.record, s.length - kSaveCheckBytes, &expected[0], &expected[1]);
    std::memcpy(stored, s.record + s.length - kSaveCheckBytes, sizeof(stored));
    if (expected[0] != stored[0] || expected[1] != stored[1]) {
        DebugPrint("SaveFile: the check words of %s do not match\n", path.c_str());
        return kSaveFileDamaged;
    }
    // Only the length tells a game record from another kind. Matching check words prove the bytes
    // are those that were stored, not that their values are in range, hence this second test.
    if (s.length == sizeof(stGameRecord) + kSaveCheckBytes &&
        !IsGameRecordUsable(*reinterpret_cast<const stGameRecord*>(s.record))) {
        DebugPrint("SaveFile: %s holds values a game cannot use\n", path.c_str());
        return kSaveFileDamaged;
    }
    return kSaveFileDone;
}

} // namespace

bool SaveFileWriter::MakeDirs(const std::string& path)
{
    return State().writes.MakeDirs(path);
}

bool SaveFileWriter::WriteAtomic(const std::string& path, const void* data, size_t size)
{
    return State().writes.WriteAtomic(path, data, size);
}

bool SaveFileWriter::Rename(const std::string& from, const std::string& to)
{
    return State().writes.Rename(from, to);
}

void SaveFileSetList(SaveListScreen* list)
{
    State().list = list;
}

void SaveFileSetWriter(SaveFileWriter* writer)
{
    // Null brings the host writer back. The writer is not owned here and must outlive its use.
    State().writer = writer;
}

int SaveFileInit(CWindow* window, CFont* font, const char* noDataText, const char* readDir,
                 const char* secondPath)
{
    (void)font;
    SaveFileState& s = State();
    s.window = window;
    s.noDataText = noDataText != nullptr ? noDataText : "";
    SetReadDir(readDir);
    // This replaces any list set earlier, so a caller with its own list screen must call
    // SaveFileSetList after this.
    s.list = &GetGameSaveList();
    // Null keeps the path from an earlier call.
    if (secondPath != nullptr) {
        s.secondPath = secondPath;
    }
    return 0;
}

const char* SaveFileGetNoDataText()
{
    return State().noDataText.c_str();
}

int SaveFileSetRoot(const char* root)
{
    std::string path = root != nullptr ? root : "";
    // Paths are built by plain joining, so the root must end in a separator: "saves" becomes
    // "saves/", while "saves/" stays. Null or empty becomes "/".
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) {
        path += '/';
    }
    State().root = path;
    return 0;
}

std::string SaveFileGetDataPath(const char* name)
{
    CWindow* window = State().window;
    // Until SaveFileInit has set a window, names resolve under ./data/.
    return window != nullptr ? std::string(window->MakeDataPath(name))
                             : std::string("./data/") + name;
}

const char* SaveFileGetRoot()
{
    return State().root.c_str();
}

size_t SaveFileReadLast(char* out, size_t length, const char* path)
{
    // `out` needs room for length + 1 bytes, as the terminator follows the last byte read. A file
    // that cannot be opened gives an empty string and 0.
    out[0] = '\0';
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    size_t read = std::fread(out, 1, length, file);
    std::fclose(file);
    out[read] = '\0';
    return read;
}

int SaveFileSetNames(const char* names, int count)
{
    SaveFileState& s = State();
    std::memset(s.names, 0, sizeof(s.names));
    // `names` is a packed block of fixed-size entries, not an array of pointers. The last place in
    // the table stays empty, so further names are dropped.
    for (int i = 0; names != nullptr && i < count && i < kSaveSlotNames - 1; ++i) {
        std::memcpy(s.names[i], names + i * kSaveSlotNameBytes, kSaveSlotNameBytes);
        s.names[i][kSaveSlotNameBytes - 1] = '\0';
    }
    return 0;
}

int SaveFileGetNameCount()
{
    SaveFileState& s = State();
    int n = 0;
    // Counting stops at the first empty name, which hides the names after it from SaveFileGetName
    // as well.
    while (n < kSaveSlotNames && s.names[n][0] != '\0') {
        ++n;
    }
    return n;
}

const char* SaveFileGetName(int index)
{
    // The pointer leads into the shared table, and the next SaveFileSetNames overwrites what it
    // shows.
    return index >= 0 && index < SaveFileGetNameCount() ? State().names[index] : nullptr;
}

void SaveFileSetTitle(const char* title, const char* subTitle, const char* detail)
{
    SaveFileState& s = State();
    s.title = title;
    s.subTitle = subTitle;
    s.detail = detail;
}

void SaveFileSetIcon(const void* png, uint32_t length)
{
    SaveFileState& s = State();
    s.icon = png;
    s.iconLength = png != nullptr ? length : 0;
}

void SaveFileCheckWords(const void* record, size_t n, uint32_t* sum, uint32_t* complementSum)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    uint32_t a = 0;
    uint32_t b = 0;
    const size_t words = n / 4;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        // Copied rather than cast, because the record need not be aligned to four bytes.
        std::memcpy(&word, bytes + 4 * i, 4);
        // Both sums wrap at 32 bits. For the words 1 and 2 they are 3 and 0xFFFFFFFB; a record of
        // zeros still gives a second sum that depends on its length.
        a += word;
        b += ~word;
    }
    // One to three left-over bytes form a last word, the first byte highest: 12 34 in hex gives
    // 0x1234. Saved files depend on this order, so changing it would make such records fail their
    // check.
    if (n % 4 != 0) {
        uint32_t tail = 0;
        for (size_t i = words * 4; i < n; ++i) {
            tail = (tail << 8) | bytes[i];
        }
        a += tail;
        b += ~tail;
    }
    *sum = a;
    *complementSum = b;
}

int SaveFileStartLoad(uint32_t option, void* record, uint32_t length, const char* slot,
                      int listMode)
{
    Start(Operation::Load, option, record, length, slot, listMode);
    SaveFileState& s = State();
    // With no list set the start still answers 1, and the first update then ends the load as not
    // found.
    if (listMode == kSaveListModeScreen && s.list != nullptr) {
        s.list->Open(1, 1);
    }
    return 1;
}

int SaveFileStartSave(uint32_t option, void* record, uint32_t length, const char* slot,
                      int listMode, int kinds)
{
    Start(Operation::Save, option, record, length, slot, listMode);
    SaveFileState& s = State();
    if (s.record != nullptr) {
        // The check words go into the caller's buffer now, not when the file is written. Changing
        // the record before the save ends would store a file that UpdateLoad refuses as damaged.
        StoreCheckWords(s.record, s.length);
    }
    if (listMode == kSaveListModeScreen && s.list != nullptr) {
        s.list->Open(0, kinds);
    }
    return 1;
}

int SaveFileStartCheckSlot(uint32_t option, void* record, uint32_t length, int32_t* value1,
                           int32_t* value2, char* text1, char* text2, const char* slot)
{
    (void)value1;
    (void)value2;
    (void)text1;
    (void)text2;
    Start(Operation::CheckSlot, option, record, length, slot, 0);
    if (State().record != nullptr) {
        StoreCheckWords(State().record, State().length);
    }
    return 1;
}

int SaveFileStartDelete()
{
    State().operation = Operation::Delete;
    return 1;
}

int SaveFileUpdate(int frames)
{
    switch (State().operation) {
    case Operation::Slot:
    case Operation::Delete:
    case Operation::CheckSlot:
        Finish();
        return kSaveFileFinished;
    case Operation::Save:
        return UpdateSave(frames);
    case Operation::Load:
        return UpdateLoad(frames);
    // Busy is also the answer when nothing is pending, including after an operation has ended, so
    // a caller should stop polling at the first other answer.
    default:
        return kSaveFileBusy;
    }
}

namespace {

bool EndsWith(const std::string& name, const std::string& end)
{
    // The name must be longer than the ending, so a file called just ".new" does not match and
    // cannot be renamed to an empty name.
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Removes the files of `folder` cut short while written.
void RemoveUnfinished(const std::string& folder)
{
    for (const std::string& name : HostListFolder(folder)) {
        if (EndsWith(name, kUnfinished)) {
            DebugPrint("SaveFile: removing %s%s, left by a write cut short\n", folder.c_str(),
                       name.c_str());
            HostRemoveFile(folder + name);
        }
    }
}

// A slot folder's files written whole but not renamed into place: renamed
// when the save was made (its record is in place), else removed.
void RecoverSlot(const std::string& folder)
{
    // Done before the listing below, so the names looked at no longer include files that were cut
    // short.
    RemoveUnfinished(folder);
    const std::vector<std::string> names = HostListFolder(folder);
    const std::string waiting = std::string(kRecordFile) + kStaged;
    // No waiting record means it was already renamed, so a remaining info.txt.new belongs to the
    // record in place. With SAVEDATA.DAT.new still there, the save was not made and its waiting
    // files go. A cut during the record's own write leaves no .new file from that save, so there
    // is nothing to move.
    const bool made = std::find(names.begin(), names.end(), waiting) == names.end();
    HostDurableWrites writes;
    for (const std::string& name : names) {
        if (!EndsWith(name, kStaged)) {
            continue;
        }
        const std::string path = folder + name;
        if (made) {
            DebugPrint("SaveFile: putting %s in place, the last step of a save cut short\n",
                       path.c_str());
            // Cutting off the ending gives the final name: info.txt.new becomes info.txt.
            if (!writes.Rename(path, path.substr(0, path.size() - std::strlen(kStaged)))) {
                DebugPrint("SaveFile: %s could not be put in place\n", path.c_str());
            }
        } else {
            DebugPrint("SaveFile: removing %s of a save cut short before it was made\n",
                       path.c_str());
            HostRemoveFile(path);
        }
    }
    (void)writes.Finish();
}

} // namespace

void SaveFileRecover()
{
    // Works on the current root, so SaveFileSetRoot has to come first.
    const std::string& root = State().root;
    const std::string saves = root + "savedata/";
    for (const std::string& slot : HostListFolder(saves)) {
        RecoverSlot(saves + slot + "/");
    }
    // last.txt and the root record are written without the waiting step, so only their unfinished
    // files can be left over.
    RemoveUnfinished(root + "savefile/");
    HostRemoveFile(root + kRecordFile + kUnfinished);
}

int SaveFileMakeDirs(const char* path)
{
    std::string folder = path != nullptr ? path : "";
    // Only the part up to the last separator is made: "a/b/file" makes "a/b/", and "a/b" makes
    // just "a/". Without a separator there is nothing to make, which counts as success.
    const size_t last = folder.find_last_of("/\\");
    if (last == std::string::npos) {
        return 1;
    }
    folder.resize(last + 1);
    return Writer().MakeDirs(folder) ? 1 : 0;
}

int AnsiToUtf8(char* target, int size, const char* text)
{
    // With no room the target is left untouched, not even terminated, and the answer is still 1.
    if (size > 0) {
        HostCp932ToUtf8(text, target, static_cast<size_t>(size));
    }
    return 1;
}

int Utf8ToAnsi(char* target, int size, const char* text)
{
    if (size > 0) {
        HostUtf8ToCp932(text, target, static_cast<size_t>(size));
    }
    return 1;
}

void SaveFileParseInfo(const uint8_t* bytes, size_t size, stSaveInfo* out)
{
    // Clearing everything first leaves a field empty when the bytes run out before its end.
    std::memset(out, 0, sizeof(*out));
    size_t offset = 0;
    auto field = [&](char* target, size_t fieldSize) {
        if (bytes != nullptr && offset + fieldSize <= size) {
            std::memcpy(target, bytes + offset, fieldSize);
            // Fields may fill their place without a zero, so each target needs one byte more than
            // its field.
            target[fieldSize] = '\0';
        }
        // Moves on even when the field was skipped, so the later ones do not slide into its place.
        offset += fieldSize;
    };
    field(out->title, kSaveInfoTitleBytes);
    field(out->subTitle, kSaveInfoSubTitleBytes);
    field(out->detail, kSaveInfoDetailBytes);
    field(out->date, kSaveInfoDateBytes);
}

stSaveLast SaveFileParseLast(const uint8_t* bytes, size_t size)
{
    auto number = [&](size_t from) {
        int value = 0;
        for (size_t i = from; i < from + kDigits; ++i) {
            // One missing or non-digit byte makes the whole number 0, the same value the "0000"
            // filler of MakeLastText reads back as.
            if (bytes == nullptr || i >= size || bytes[i] < '0' || bytes[i] > '9') {
                return 0;
            }
            value = value * 10 + (bytes[i] - '0');
        }
        return value;
    };
    // Reads what MakeLastText writes: "000710051" gives 7, 1005 and a true flag. A file without
    // the ninth byte leaves the flag false.
    stSaveLast last{number(0), number(kDigits), false};
    last.clearLast = bytes != nullptr && size > 2 * kDigits && bytes[2 * kDigits] == '1';
    return last;
}
