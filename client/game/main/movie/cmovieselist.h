#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One sound cue of a movie, as it is held in memory.
struct stMovieCue {
    uint32_t m_dwFrame;
    uint16_t m_wAction; // a MovieCueAction
    uint16_t m_wOwnsLoad; // 1: this cue drops the sound's load once it is done with it
    uint16_t m_wState; // a MovieCueState
    uint16_t m_wSound;
    uint16_t m_wParam;
};

enum MovieCueAction : uint16_t {
    kCuePlay = 0,     // play the sound with the parameter as its volume
    kCuePitch = 1,    // set the sound's pitch to the parameter
    kCueStopSe = 2,   // stop the sound
    kCueStopBgm = 3,  // stop the music, the parameter the fade time in ms
};

enum MovieCueState : uint16_t {
    kCueIdle = 0,
    kCueArmed = 1,
    kCueFired = 2,
    kCueReleased = 3,
};

// At most this many cue lines are read; the record after the last is all 0.
constexpr int kMovieCueLines = 31;
constexpr int kMovieCueRecords = kMovieCueLines + 1;
// A cue's sound is dropped this many frames after the cue fired.
constexpr int32_t kMovieCueReleaseFrames = 60;

// Parses the text of a cue file into `records` (kMovieCueRecords of them):
// one cue per line, lines split by runs of CR and LF, each line four
// comma-terminated decimal values (action, frame, sound, parameter). Each
// value is read within its first 31 characters; a line with fewer than four
// values is skipped and logged, lines past the 31st are logged and ignored.
// The text ends at its size or at a 0 byte. Answers the number of records
// written before the all-zero one.
int ParseMovieCues(std::string_view text, stMovieCue* records);

// What the cues do to the sound layer. The game binds it to its sound
// managers; tests record the calls.
class MovieCueSound {
public:
    virtual ~MovieCueSound() = default;
    // The path of a file under the data root.
    virtual const char* DataPath(const char* name) = 0;
    // The sound layer's state of the sound's file: 2 resident, -1 or 1
    // settled, anything else still loading.
    virtual int IsLoaded(int sound) = 0;
    virtual void Play(int sound, int restart, int mode, int volume) = 0;
    virtual void SetPitch(int sound, int value) = 0;
    virtual void StopSe(int sound) = 0;
    virtual void StopBgm(int fadeMs) = 0;
    virtual void StopLoops() = 0;
    // Drops the sound's file from the sound layer's list of loaded files.
    virtual void Drop(int sound) = 0;
    // Waits one millisecond between load polls.
    virtual void WaitPoll() = 0;
};

// The sound cues of a running movie, read from "movie/<base name>.pme".
// Lives in a zero-filled arena block ("CMovieSe"); its cue records in a
// second one ("SeList").
class CMovieSeList {
public:
    static constexpr int kLoadPolls = 500;

    explicit CMovieSeList(MovieCueSound& sound) : m_pSound(&sound) {}
    ~CMovieSeList() = default;
    CMovieSeList(const CMovieSeList&) = delete;
    CMovieSeList& operator=(const CMovieSeList&) = delete;

    // Reads the movie's cue file, sorts the cues by frame, marks which cue
    // of each sound owns its load, arms them and loads their sounds. A
    // missing file leaves the list empty and inactive.
    void Load(const char* movieName);
    // Reads the file at `path` into `records` (kMovieCueRecords). False when
    // it cannot be read.
    bool ReadFile(const char* path, stMovieCue* records);
    // Brings the sound in when it is not settled; with `wait`, polls its
    // state until it is, kLoadPolls times at most.
    void LoadCueSound(int sound, uint8_t wait);
    // Fires the armed cues at or before `frame` and releases the loads of
    // fired cues kMovieCueReleaseFrames behind it.
    void Update(int32_t frame);
    // Stops the looping sounds, drops the loads still owned, frees the cues.
    void Release();
    void Clear();
    static int Compare(int a, int b) { return a < b ? -1 : 1; }

    bool IsActive() const { return m_bActive != 0; }
    int Count() const { return m_nCount; }
    // The cue at position i of the play order.
    const stMovieCue* Cue(int i) const { return i >= 0 && i < m_nCount ? m_apList[i] : nullptr; }

private:
    void SortByFrame();
    void MarkLoadOwners();
    void ReleaseCue(stMovieCue& cue);

    MovieCueSound* m_pSound;
    uint8_t m_bActive = 0;
    int32_t m_nCount = 0;
    stMovieCue* m_pCues = nullptr; // kMovieCueRecords records
    stMovieCue* m_apList[kMovieCueRecords] = {};
};
