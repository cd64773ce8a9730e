/*
 * Tests the sound cues that accompany a movie, from the text of a cue file to the calls made on
 * the sound layer. The parser is tried alone on odd input. The list tests write a cue file, load
 * it and call Update with chosen frame numbers, then compare the calls kept by a recording sound
 * object. Each Take empties that record, so an expectation covers only what happened since the one
 * before. Load states set by hand decide whether a sound needs bringing in and who has to drop it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/main/movie/cmovieselist.h"
#include "support/file_system_test.h"
#include "support/pme_writer.h"

namespace {

using Calls = std::vector<std::string>;

// Records what the cues ask of the sound layer. A sound's load state is
// m_state (0 = loading) until a play brings it in, which settles it at 1.
class RecordingCueSound final : public MovieCueSound {
public:
    const char* DataPath(const char* name) override
    {
        m_paths.push_back(name);
        m_path = std::string("data/") + name;
        // The pointer refers to m_path and is valid only until the next DataPath call replaces the
        // text.
        return m_path.c_str();
    }
    // A sound not yet in the map is added with state 0, so an unknown sound reads as loading.
    int IsLoaded(int sound) override { return m_state[sound]; }
    void Play(int sound, int restart, int mode, int volume) override
    {
        Note("play " + std::to_string(sound) + " " + std::to_string(restart) + " " +
             std::to_string(mode) + " " + std::to_string(volume));
        // Only a play with mode 1 brings a sound in. The mode 0 plays of fired cues leave the
        // state alone. With m_settleOnPlay off the sound stays at 0, which lets a test run into
        // the polling limit.
        if (mode == 1 && m_settleOnPlay) {
            m_state[sound] = 1;
        }
    }
    void SetPitch(int sound, int value) override
    {
        Note("pitch " + std::to_string(sound) + " " + std::to_string(value));
    }
    void StopSe(int sound) override { Note("stopse " + std::to_string(sound)); }
    void StopBgm(int fadeMs) override { Note("stopbgm " + std::to_string(fadeMs)); }
    void StopLoops() override { Note("loops"); }
    void Drop(int sound) override { Note("drop " + std::to_string(sound)); }
    void WaitPoll() override { ++m_polls; }

    void Note(const std::string& call) { m_calls.push_back(call); }
    Calls Take() { return std::exchange(m_calls, {}); }

    std::map<int, int> m_state;
    bool m_settleOnPlay = true;
    int m_polls = 0;
    Calls m_calls;
    std::vector<std::string> m_paths;
    std::string m_path;
};

std::vector<uint32_t> Frames(const CMovieSeList& list)
{
    std::vector<uint32_t> frames;
    for (int i = 0; i < list.Count(); ++i) {
        frames.push_back(list.Cue(i)->m_dwFrame);
    }
    return frames;
}

TEST(ParseMovieCuesTest, LinesBecomeRecordsEndedByAZeroRecord)
{
    std::string thirtyTwo = WritePme(std::vector<PmeCue>(32, PmeCue{0, 9, 1, 1}));
    const std::string forty(40, '9');
    struct Case {
        const char* name;
        std::string text;
        std::vector<stMovieCue> want; // frame, action, -, -, sound, param
    };
    const std::vector<Case> cases = {
        {"valid", WritePme({{0, 30, 512, 80}, {3, 40, 0, 500}}),
         {{30, 0, 0, 0, 512, 80}, {40, 3, 0, 0, 0, 500}}},
        {"text after the fourth comma", "1,5,6,7,tail,8,\n", {{5, 1, 0, 0, 6, 7}}},
        {"blanks and signs", " -1, +20,\t3,4,\n", {{20, 0xFFFF, 0, 0, 3, 4}}},
        {"missing commas", "0,1,2,3\n1,5,6\n2,7,8,9,\n", {{7, 2, 0, 0, 8, 9}}},
        {"CR/LF runs", "\r\n\n0,1,2,3,\r\r\n\n2,5,6,7,\n\r", {{1, 0, 0, 0, 2, 3}, {5, 2, 0, 0, 6, 7}}},
        {"40 digits read within 31", "0," + forty + ",2," + forty + ",\n",
         {{static_cast<uint32_t>(INT_MAX), 0, 0, 0, 2, 0xFFFF}}},
        {"31 blanks leave no digit", "0," + std::string(31, ' ') + "5,2,3,\n", {{0, 0, 0, 0, 2, 3}}},
        {"stops at a zero byte", std::string("0,1,2,3,\n\0" "0,4,5,6,\n", 19), {{1, 0, 0, 0, 2, 3}}},
        {"32 lines", thirtyTwo, std::vector<stMovieCue>(31, stMovieCue{9, 0, 0, 0, 1, 1})},
    };
    for (const Case& c : cases) {
        stMovieCue records[kMovieCueRecords];
        // The records start out filled with nonzero values, so the zero fields and the ending
        // record checked below must have been written by the parser.
        for (stMovieCue& record : records) {
            record = {0xDEAD, 7, 7, 7, 7, 7};
        }
        int count = ParseMovieCues(c.text, records);
        // This has to stop the test on a mismatch, because the loop below uses count to index the
        // expected records.
        ASSERT_EQ(count, static_cast<int>(c.want.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            const stMovieCue& got = records[i];
            const stMovieCue& want = c.want[i];
            EXPECT_EQ(got.m_dwFrame, want.m_dwFrame) << c.name << " " << i;
            EXPECT_EQ(got.m_wAction, want.m_wAction) << c.name << " " << i;
            EXPECT_EQ(got.m_wSound, want.m_wSound) << c.name << " " << i;
            EXPECT_EQ(got.m_wParam, want.m_wParam) << c.name << " " << i;
            EXPECT_EQ(got.m_wState, kCueIdle) << c.name;
            EXPECT_EQ(got.m_wOwnsLoad, 0) << c.name;
        }
        EXPECT_EQ(records[count].m_dwFrame, 0u) << c.name;
        EXPECT_EQ(records[count].m_wSound, 0) << c.name;
    }
}

class MovieSeListTest : public FileSystemTest {
protected:
    void Load(const char* movie, const std::string& text)
    {
        // The file name is fixed and only the name given to the list varies, so a test can ask for
        // a movie that has no cue file.
        WriteFile("data/movie/op.pme", text);
        m_list.Load(movie);
    }
    void TearDown() override
    {
        // This also runs after tests that released the list themselves, so a second Release must
        // do no harm.
        m_list.Release();
        FileSystemTest::TearDown();
    }

    RecordingCueSound m_sound;
    // The list is built on m_sound, so it has to stay declared after it: members are constructed
    // in order of declaration and destroyed in reverse.
    CMovieSeList m_list{m_sound};
};

TEST_F(MovieSeListTest, CuesAreSortedByFrameWithEqualFramesSwapped)
{
    // Sorting gives sounds 4, 3, 2, 1 at frames 5, 10, 10, 20. The movie name is put in lower
    // case, its backslash becomes a slash and its extension is replaced by that of the cue file.
    Load("Movie\\OP.DAT", WritePme({{1, 20, 1, 0}, {1, 10, 2, 0}, {1, 10, 3, 0}, {1, 5, 4, 0}}));
    EXPECT_EQ(m_sound.m_paths, std::vector<std::string>{"movie/op.pme"});
    ASSERT_TRUE(m_list.IsActive());
    EXPECT_EQ(Frames(m_list), (std::vector<uint32_t>{5, 10, 10, 20}));
    EXPECT_EQ(m_list.Cue(1)->m_wSound, 3) << "the later line of an equal frame comes first";
    EXPECT_EQ(m_list.Cue(2)->m_wSound, 2);
    for (int i = 0; i < m_list.Count(); ++i) {
        EXPECT_EQ(m_list.Cue(i)->m_wState, kCueArmed);
    }

    // An update fires the armed cues whose frame has been reached, so frame 9 fires the cue of
    // frame 5 although frame 5 itself was never passed in.
    m_list.Update(9);
    EXPECT_EQ(m_sound.Take(), Calls{"pitch 4 0"});
    m_list.Update(10);
    EXPECT_EQ(m_sound.Take(), (Calls{"pitch 3 0", "pitch 2 0"})) << "fired in the sorted order";
    m_list.Update(10);
    EXPECT_TRUE(m_sound.Take().empty()) << "a cue fires once";
}

TEST_F(MovieSeListTest, TheLastPlayOfASoundOwnsItsLoadAndDropsIt60FramesLater)
{
    // Sound 8 has a load state before the list is loaded, so its cue does not become owner of the
    // load, although the sound still gets a mode 1 play.
    m_sound.m_state[8] = 2; // resident
    Load("op", WritePme({{0, 30, 7, 60},
                         {0, 10, 7, 50},
                         {0, 20, 8, 40},
                         {1, 40, 7, 3},
                         {0, 50, 7, 70},
                         {2, 55, 8, 0},
                         {3, 56, 0, 500}}));
    ASSERT_EQ(m_list.Count(), 7);
    std::vector<int> owns;
    for (int i = 0; i < m_list.Count(); ++i) {
        owns.push_back(m_list.Cue(i)->m_wOwnsLoad);
    }
    // After sorting, sound 7 is played at frames 10, 30 and 50. Only the last of these, at index
    // 4, owns the load, so the sound is not dropped while a later cue still needs it.
    EXPECT_EQ(owns, (std::vector<int>{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(m_sound.Take(), (Calls{"play 8 0 1 0", "play 7 0 1 0"}))
        << "falling sound numbers; a settled sound is not brought in again";

    m_list.Update(56);
    EXPECT_EQ(m_sound.Take(), (Calls{"play 7 1 0 50", "play 8 1 0 40", "play 7 1 0 60",
                                     "pitch 7 3", "play 7 1 0 70", "stopse 8", "stopbgm 500"}));
    // The 60 frames count from the cue's own frame, 50, and not from the update at 56 that fired
    // it. So 109 is still too early and 110 drops the sound.
    m_list.Update(109);
    EXPECT_TRUE(m_sound.Take().empty());
    m_list.Update(110);
    EXPECT_EQ(m_sound.Take(), Calls{"drop 7"});
    EXPECT_EQ(m_list.Cue(4)->m_wState, kCueReleased);
    EXPECT_EQ(m_list.Cue(4)->m_wOwnsLoad, 0);
    m_list.Release();
    EXPECT_EQ(m_sound.Take(), Calls{"loops"}) << "nothing left to drop";
    EXPECT_FALSE(m_list.IsActive());
}

TEST_F(MovieSeListTest, ReleaseDropsTheLoadsOfFiredOwnersOnly)
{
    Load("op", WritePme({{0, 10, 5, 1}, {0, 90, 6, 1}}));
    m_sound.Take();
    // Fires the cue at frame 10 but not the one at 90, so sound 5 has a fired owner and sound 6
    // does not.
    m_list.Update(10);
    m_sound.Take();
    m_list.Release();
    EXPECT_EQ(m_sound.Take(), (Calls{"loops", "drop 5"}));
}

TEST_F(MovieSeListTest, AFirstLineOfFrameAndSoundZeroOrNoFileLeavesTheListInactive)
{
    // A first record with frame 0 and sound 0 looks like the ending record, so the valid second
    // line is not reached.
    Load("op", WritePme({{0, 0, 0, 80}, {0, 10, 5, 1}}));
    EXPECT_FALSE(m_list.IsActive());
    EXPECT_EQ(m_list.Count(), 0);
    m_list.Release();

    m_list.Load("other");
    EXPECT_FALSE(m_list.IsActive());
    m_list.Update(1000);
    // The single call comes from the Release above: it stops loops even on an inactive list, while
    // loading a missing file and updating stay silent.
    EXPECT_EQ(m_sound.Take(), Calls{"loops"});
}

TEST_F(MovieSeListTest, ACueSoundIsPolledAtMost500Times)
{
    m_sound.m_settleOnPlay = false;
    // The second argument asks for waiting. With 1 the sound that never settles is polled up to
    // the limit, and with 0 the call returns without a poll.
    m_list.LoadCueSound(9, 1);
    EXPECT_EQ(m_sound.m_polls, CMovieSeList::kLoadPolls);
    m_sound.m_polls = 0;
    m_list.LoadCueSound(9, 0);
    EXPECT_EQ(m_sound.m_polls, 0);
    // A negative state also counts as settled, since only 0 means loading, so no further play is
    // made.
    m_sound.m_state[9] = -1;
    m_sound.Take();
    m_list.LoadCueSound(9, 1);
    EXPECT_TRUE(m_sound.Take().empty()) << "a settled sound is left alone";
}

} // namespace
