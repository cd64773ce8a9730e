/*
 * Starts the built game as a separate process and judges it from outside, by its exit code, its
 * log and the files it leaves. GameProcess spawns the program with its error output going to a log
 * file, which the tests poll for marker lines. The usual course is to wait for the title marker,
 * send a signal, wait for the exit and then read the log. Tests of a refused start skip the marker
 * and expect the program to end by itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/log_lines.h"
#include "support/temp_root.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a sanitizer build on a busy two-core machine starts slowly.
constexpr auto kLimit = std::chrono::seconds(120);
constexpr auto kPoll = std::chrono::milliseconds(20);

// The built game, started in the test's folder with its output in files
// there.
class GameProcess {
public:
    GameProcess(const std::string& folder, const std::string& name,
                const std::vector<std::string>& args = {})
        : m_logPath(folder + "/" + name + ".log")
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                         (folder + "/" + name + ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string program = VARNEL_PROGRAM;
        std::vector<char*> argv{program.data()};
        // argv needs writable char pointers, so the arguments are copied first. The pointers lead
        // into program and copies, neither of which may change until the spawn below has returned.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // posix_spawn returns an error number, and m_pid has no defined value after a failure,
        // hence the reset to -1 that Started() relies on. Passing environ gives the child the
        // variables as they stand at this moment.
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    ~GameProcess()
    {
        // Only a child not yet reaped is killed: once waitpid has collected it, its pid may be
        // given to another process. Waiting after the kill leaves no zombie behind when a test
        // returns early.
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_pid > 0; }

    std::string Log() const
    {
        std::ifstream in(m_logPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits until the log holds `text`; false at the limit or when the
    // program ended first.
    bool WaitForLog(const std::string& text)
    {
        for (Clock::time_point end = Clock::now() + kLimit; Clock::now() < end;) {
            if (Log().find(text) != std::string::npos) {
                return true;
            }
            if (HasEnded()) {
                // The child may have written the text between the read above and its end, so the
                // finished log is read once more.
                return Log().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // The exit code, or -1 when it did not end by the limit (it is killed
    // then) or ended by a signal.
    int WaitForExit()
    {
        for (Clock::time_point end = Clock::now() + kLimit; Clock::now() < end;) {
            if (HasEnded()) {
                // An exit code exists only after a normal exit. Death by a signal, such as an
                // unhandled SIGTERM, gives -1 and so can't pass for a clean 0.
                return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return -1;
    }

    void Signal(int signal) const { ::kill(m_pid, signal); }

private:
    bool HasEnded()
    {
        // WNOHANG makes waitpid return 0 while the child runs and its pid once it has ended. The
        // status can be collected only once, so m_exited remembers that and m_status keeps the
        // result for later calls.
        if (!m_exited && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_exited = true;
        }
        return m_exited;
    }

    std::string m_logPath;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
};

// The title scene has begun (the logo scene's nested frames of the system
// data load run the debug layer too, so that is no sign of the title).
constexpr const char* kTitleDrawn = "titleinit";

class ProgramTest : public TempRootTest {
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        // The sound process is started from "./dll".
        std::filesystem::create_directory_symlink(VARNEL_SOUNDARC_DIR, m_root + "/dll");
        // A data root the game starts from holds something.
        WriteFile("data/text/t_memo._dt", "notes");
    }
};

TEST_F(ProgramTest, RunsThroughLogoAndTitleAndEndsCleanlyWhenClosed)
{
    GameProcess game(m_root, "game");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog(kTitleDrawn)) << game.Log();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Log();

    std::string missing;
    EXPECT_TRUE(InOrder(
        game.Log(),
        {"logoinit", "Error:Can't open [./data/movie/yr7_logo.dat]",
         kTitleDrawn, "Shutdown: debug font",
         "Shutdown: resident pack",
         "Shutdown: script engine", "Shutdown: text tables", "Shutdown: script work and portraits",
         "Shutdown: interface sheets", "Shutdown: font and sound", "Shutdown: registry",
         "Shutdown: game data, device and window", "Shutdown: log dumps",
         "Shutdown: file system and core"},
        &missing))
        << "missing or out of order: " << missing << "\n"
        << game.Log();
    EXPECT_EQ(game.Log().find("[Quit Game]"), std::string::npos) << "a signal is not asked about";
    EXPECT_EQ(game.Log().find("CDebug::"), std::string::npos) << "the debug hooks stay silent";
    EXPECT_NE(ReadFile("user/registry.ini").find("DbgBtlFlag=00000000"), std::string::npos)
        << "the developer values are written at the orderly exit";
    EXPECT_TRUE(std::filesystem::exists(m_userDir + "/Varnel.Varnel.lock"));
    EXPECT_FALSE(std::filesystem::exists(m_userDir + "/Varnel.Varnel.sock")) << "removed at exit";
}

TEST_F(ProgramTest, SecondStartRaisesTheFirstWindowAndEnds)
{
    GameProcess first(m_root, "first");
    ASSERT_TRUE(first.WaitForLog(kTitleDrawn)) << first.Log();

    // Started while the first still runs in the same folder; the names differ so that the two logs
    // stay apart.
    GameProcess second(m_root, "second");
    EXPECT_EQ(second.WaitForExit(), 0) << second.Log();
    EXPECT_NE(second.Log().find("its window was asked to come forward"), std::string::npos)
        << second.Log();
    EXPECT_EQ(second.Log().find("CPU Init"), std::string::npos) << "nothing else started";
    // The first process writes this line in its own time, possibly after the second has ended,
    // hence a wait instead of a single look.
    EXPECT_TRUE(first.WaitForLog("raised at the request of another start")) << first.Log();

    first.Signal(SIGINT);
    EXPECT_EQ(first.WaitForExit(), 0) << first.Log();
}

TEST_F(ProgramTest, InterruptAndHangUpEndTheGameThroughShutdownWithoutAsking)
{
    for (int signal : {SIGINT, SIGHUP}) {
        // The signal number in the name gives each run its own log. The object is destroyed at the
        // end of each pass, so no earlier game is left for the next one to find already running.
        GameProcess game(m_root, "game" + std::to_string(signal));
        ASSERT_TRUE(game.WaitForLog(kTitleDrawn)) << game.Log();
        game.Signal(signal);
        EXPECT_EQ(game.WaitForExit(), 0) << signal << "\n" << game.Log();
        std::string missing;
        EXPECT_TRUE(InOrder(game.Log(),
                            {kTitleDrawn, "Shutdown: debug font", "Shutdown: log dumps",
                             "Shutdown: file system and core"},
                            &missing))
            << signal << " missing: " << missing << "\n"
            << game.Log();
        EXPECT_EQ(game.Log().find("[Quit Game]"), std::string::npos) << signal;
    }
}

TEST_F(ProgramTest, UnusableUserFolderStopsTheProgramWithAMessageNamingIt)
{
    WriteFile("blocker", "a file where a folder should be");
    struct Case {
        std::string dir;
        const char* reason;
    };
    // The first path is itself a file, so writing inside it fails; the second lies below that
    // file, so the folder can't even be created.
    const Case cases[] = {
        {m_root + "/blocker", "no file can be written in it: Not a directory"},
        {m_root + "/blocker/user", "it cannot be made: Not a directory"},
    };
    for (const Case& c : cases) {
        ::setenv("VARNEL_USER_DIR", c.dir.c_str(), 1);
        // The child gets its environment at the spawn inside this constructor, so the variable can
        // be set back right after it, even before the child has read its copy.
        GameProcess game(m_root, "game");
        ::setenv("VARNEL_USER_DIR", m_userDir.c_str(), 1);
        EXPECT_EQ(game.WaitForExit(), 1) << game.Log();
        std::string log = game.Log();
        EXPECT_NE(log.find("The user folder " + c.dir + " cannot be used: " + c.reason),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("CPU Init"), std::string::npos) << "nothing else started\n" << log;
    }
}

TEST_F(ProgramTest, DataRootTheGameCannotStartFromStopsTheProgramWithAMessageNamingIt)
{
    struct Case {
        const char* reason;
        std::function<void()> make;
    };
    // The order matters, as each step starts from what the last one left: the folder is removed,
    // made again empty, then replaced by a file. The lambdas run in the loop below, not while the
    // array is built.
    const Case cases[] = {
        {"it is missing", [&] { std::filesystem::remove_all(m_dataDir); }},
        {"it is empty", [&] { std::filesystem::create_directory(m_dataDir); }},
        {"it is not a folder",
         [&] {
             std::filesystem::remove(m_dataDir);
             WriteFile("data", "a file where the data folder should be");
         }},
    };
    for (const Case& c : cases) {
        c.make();
        GameProcess game(m_root, "game");
        EXPECT_EQ(game.WaitForExit(), 1) << c.reason << "\n" << game.Log();
        std::string log = game.Log();
        EXPECT_NE(log.find("The data root ./data cannot be used: " + std::string(c.reason)),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("CPU Init"), std::string::npos) << "nothing else started\n" << log;
    }
}

TEST_F(ProgramTest, UnknownArgumentEndsAtOnceWithoutAWindowLoop)
{
    // No signal is sent: the program has to end by itself, with code 0 even though the argument is
    // not understood. The last shutdown step still runs, while the debug font's step is absent.
    GameProcess game(m_root, "game", {"--help"});
    EXPECT_EQ(game.WaitForExit(), 0) << game.Log();
    std::string log = game.Log();
    EXPECT_NE(log.find("Command line: \"--help\" is not understood"), std::string::npos) << log;
    EXPECT_EQ(log.find("logoinit"), std::string::npos) << log;
    EXPECT_EQ(log.find("Shutdown: debug font"), std::string::npos) << "the game never ran";
    EXPECT_NE(log.find("Shutdown: file system and core"), std::string::npos) << log;
}

} // namespace
