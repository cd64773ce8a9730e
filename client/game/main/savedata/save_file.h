#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFont;
class CWindow;

// The save files. One operation is pending at a time: a Start call sets it
// up, then SaveFileUpdate is called once a frame until it answers. Below the
// save root (the user folder), a slot's files are "savedata/<slot>/" +
// SAVEDATA.DAT (the record and its two check words), info.txt (title texts
// and date, CP932) and icon0.png; "savefile/last.txt" names the last slots
// saved. The default texts and picture are read from "savefile/" of the
// data root.

// Answers of SaveFileUpdate.
constexpr int kSaveFileBusy = 0;
constexpr int kSaveFileFinished = 1; // done without a file result (also: no slot chosen)
constexpr int kSaveFileDone = 2;
constexpr int kSaveFileNotFound = -1; // cancelled, or nothing to read
constexpr int kSaveFileCannotWrite = -2;
constexpr int kSaveFileDamaged = -32;

constexpr int kSaveSlotNameBytes = 20;
constexpr int kSaveSlotNames = 1024;
constexpr int kSaveListModeScreen = 2; // through the list screen

// info.txt: title, sub-title, detail and the save date, each zero-terminated.
constexpr int kSaveInfoTitleBytes = 128;
constexpr int kSaveInfoSubTitleBytes = 128;
constexpr int kSaveInfoDetailBytes = 1024;
constexpr int kSaveInfoDateBytes = 17;
constexpr int kSaveInfoBytes =
    kSaveInfoTitleBytes + kSaveInfoSubTitleBytes + kSaveInfoDetailBytes + kSaveInfoDateBytes;
constexpr int kSaveLastBytes = 9;

// The list screen as the layer drives it: mode 0 saving, 1 loading.
class SaveListScreen {
public:
    virtual ~SaveListScreen() = default;
    virtual int Open(int mode, int kinds) = 0;
    // 0 while choosing, 1 when a slot was chosen or the player backed out,
    // negative when the game is closing.
    virtual int Update(int steps) = 0;
    // The chosen slot's name, empty when the player backed out; `out` holds
    // kSaveSlotNameBytes.
    virtual void GetSelectedName(char* out) = 0;
};
// The list screen used by list mode 2 (SaveFileInit sets the game's); with
// none, an operation through the list ends as if the player backed out.
void SaveFileSetList(SaveListScreen* list);

// Where the layer's files go. The host's folders and atomic writes unless a
// test replaces them.
class SaveFileWriter {
public:
    virtual ~SaveFileWriter() = default;
    virtual bool MakeDirs(const std::string& path);
    // The whole file, written aside and renamed into place.
    virtual bool WriteAtomic(const std::string& path, const void* data, size_t size);
    // Renames a whole file into place.
    virtual bool Rename(const std::string& from, const std::string& to);
};
// Null goes back to the host's.
void SaveFileSetWriter(SaveFileWriter* writer);

// Start-up: the empty-slot text for the list screen, the read folder of the
// save code, the second table path; sets the game's list screen. 0.
int SaveFileInit(CWindow* window, CFont* font, const char* noDataText, const char* readDir,
                 const char* secondPath);
const char* SaveFileGetNoDataText();
// Sets the save root, adding '/' unless it ends in '/' or '\'. 0.
int SaveFileSetRoot(const char* root);
const char* SaveFileGetRoot();
// The path of a file of the data root (the shipped defaults under
// "savefile/").
std::string SaveFileGetDataPath(const char* name);

// Reads the first `length` bytes of the file at `path` (a host file) into
// `out`, followed by a terminating 0; `out` holds length + 1 bytes. A
// missing or shorter file leaves `out` holding what was read (empty when
// nothing). Answers the bytes read.
size_t SaveFileReadLast(char* out, size_t length, const char* path);

// Copies `count` names of kSaveSlotNameBytes into the slot-name table
// (at most kSaveSlotNames - 1; an empty name ends it). 0.
int SaveFileSetNames(const char* names, int count);
int SaveFileGetNameCount();
const char* SaveFileGetName(int index);

// The texts and picture of the next save's info.txt and icon0.png (UTF-8,
// null: the default file's). The layer keeps the pointers, not copies.
void SaveFileSetTitle(const char* title, const char* subTitle, const char* detail);
void SaveFileSetIcon(const void* png, uint32_t length);

// The check words of n record bytes: the sum of its little-endian words
// and the sum of their complements (a tail of n mod 4 bytes counts as one
// value, most significant byte first).
void SaveFileCheckWords(const void* record, size_t n, uint32_t* sum, uint32_t* complementSum);

// The operations. `length` counts the record and its 8 check bytes; the
// slot name may be null (the file then lies in the save root). 1.
int SaveFileStartLoad(uint32_t option, void* record, uint32_t length, const char* slot,
                      int listMode);
int SaveFileStartSave(uint32_t option, void* record, uint32_t length, const char* slot,
                      int listMode, int kinds);
int SaveFileStartCheckSlot(uint32_t option, void* record, uint32_t length, int32_t* value1,
                           int32_t* value2, char* text1, char* text2, const char* slot);
int SaveFileStartDelete();
// Steps the pending operation; the kSaveFile answers above. A save through
// the list puts SAVEDATA.DAT, info.txt and icon0.png in place as one, so
// that the slot's texts and picture always describe its record: each is
// first written whole as its name + ".new"; renaming the record's into
// place makes the save, the other two follow. A file that cannot be written
// answers -2 and leaves the old slot whole; last.txt comes after and its
// failure is only logged. A load needs a file of exactly `length` bytes
// whose check words match (and, for a game record, whose fields are
// usable), else -32.
int SaveFileUpdate(int frames);

// Start-up: puts right what a save cut short (the program killed) left in
// the save folders under the root. In a slot folder whose record still
// waits as "SAVEDATA.DAT.new" the save was never made: every ".new" file
// goes. Otherwise the ".new" files left are renamed into place. Files of
// an unfinished write (".tmp") go everywhere.
void SaveFileRecover();

// Creates every folder of `path` (up to its last separator). 1, or 0 when
// a folder could not be made.
int SaveFileMakeDirs(const char* path);

// CP932 <-> UTF-8 into `target` of `size` bytes, always terminated. 1.
int AnsiToUtf8(char* target, int size, const char* text);
int Utf8ToAnsi(char* target, int size, const char* text);

// The readers of the slot files. info.txt: each field zero-terminated, a
// field the bytes do not hold in full is empty.
struct stSaveInfo {
    char title[kSaveInfoTitleBytes + 1];
    char subTitle[kSaveInfoSubTitleBytes + 1];
    char detail[kSaveInfoDetailBytes + 1];
    char date[kSaveInfoDateBytes + 1];
};
void SaveFileParseInfo(const uint8_t* bytes, size_t size, stSaveInfo* out);
// last.txt: the last ordinary and clear-data slot numbers (0 when the
// digits are missing or not digits) and whether a clear-data slot was saved
// last.
struct stSaveLast {
    int ordinary;
    int clear;
    bool clearLast;
};
stSaveLast SaveFileParseLast(const uint8_t* bytes, size_t size);
