#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_root.h"

extern "C" char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr const char* kChildSwitch = "VARNEL_THREAD_LOCAL_BLOCK_CHILD";

std::string ProgramPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// In the child of the test below only: loads the library and touches its
// thread-local block; the leak check then runs at the child's exit.
TEST(LeakCheckAtExitChild, TouchesTheThreadLocalBlockOfALoadedLibrary)
{
    if (std::getenv(kChildSwitch) == nullptr) {
        GTEST_SKIP() << "run as a child of LeakCheckAtExit";
    }
    const std::string module =
        (std::filesystem::path(ProgramPath()).parent_path() / "libvarnel_thread_local_block.so")
            .string();
    void* library = ::dlopen(module.c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto* touch = reinterpret_cast<char* (*)()>(::dlsym(library, "TouchThreadLocalBlock"));
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(touch()) % 4096, 16u)
        << "the block lies 16 bytes past a page start";
}

class LeakCheckAtExit : public TempRootTest {};

// The GL tests' driver keeps dynamic thread-local blocks on the heap; one
// placed 16 bytes past a page start made the leak check at exit die now and
// then ("Tracer caught signal 11"). The child places such a block on purpose
// (with the sanitizer's smallest redzones a large block lies 16 bytes past
// its page) and must end as a passing run, its leak check whole.
TEST_F(LeakCheckAtExit, ADynamicThreadLocalBlockAtAnyPlaceLeavesTheCheckWhole)
{
    if (!kAddressSanitizer) {
        GTEST_SKIP() << "a check of the sanitizer build";
    }
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> variables = {
        std::string("ASAN_OPTIONS=") + (inherited != nullptr ? inherited : "") +
            ":detect_leaks=1:redzone=16:max_redzone=16",
        std::string(kChildSwitch) + "=1"};
    for (char** at = environ; *at != nullptr; ++at) {
        if (std::strncmp(*at, "ASAN_OPTIONS=", 13) != 0) {
            variables.emplace_back(*at);
        }
    }
    std::vector<char*> env;
    for (std::string& variable : variables) {
        env.push_back(variable.data());
    }
    env.push_back(nullptr);
    std::string program = ProgramPath();
    std::string filter = "--gtest_filter=LeakCheckAtExitChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};

    const std::string output = m_root + "/child.txt";
    posix_spawn_file_actions_t actions;
    ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << text;
    EXPECT_EQ(text.find("LeakSanitizer has encountered a fatal error"), std::string::npos) << text;
}

} // namespace
