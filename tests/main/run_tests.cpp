#include "run_tests.hpp"

#include "held_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

namespace qv_testing {
namespace {

namespace fs = std::filesystem;

// A home made here: a process that a test starts from this program (a death test's, or one of
// the program's own children) inherits it and makes none of its own.
bool isTestHome(const char* home) {
    return home && fs::path(home).lexically_normal().string().starts_with(QV_TEST_HOMES "/");
}

// Folders a test made read-only must become removable again.
void removeAll(const fs::path& folder) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
    fs::remove_all(folder, ignored);
}

// Every test program runs in a home of its own in the build's test homes, never in the account's:
// what its tests write into a home stays in the build tree. Registered for each program under a
// suite of its name, so that each program's row has a name of its own.
class RunsInAHomeOfItsOwn : public testing::Test {
    void TestBody() override {
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        std::error_code error;
        EXPECT_EQ(fs::weakly_canonical(home, error).parent_path(), fs::weakly_canonical(QV_TEST_HOMES, error)) << home;
        EXPECT_TRUE(fs::is_directory(home));
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        EXPECT_TRUE(runtime && fs::path(runtime).parent_path() == fs::path(home)) << (runtime ? runtime : "none");
    }
};

}  // namespace

int runTestsInOwnHome(int argc, char** argv) {
    // Held while the program runs: the check that no home is left at the end passes over the
    // homes of programs that still run.
    std::unique_ptr<HeldFolder> made;
    if (!isTestHome(std::getenv("HOME"))) {
        std::error_code error;
        fs::create_directories(QV_TEST_HOMES, error);
        const std::string program = argc > 0 ? fs::path(argv[0]).filename().string() : "test";
        if (!error) made = std::make_unique<HeldFolder>((fs::path(QV_TEST_HOMES) / (program + "-XXXXXX")).string());
        if (!made || made->path().empty()) {
            std::perror(("cannot make a home folder for the tests in " + std::string(QV_TEST_HOMES)).c_str());
            return 1;
        }
        const fs::path& home = made->path();
        const fs::path runtime = home / "runtime";
        mkdir(runtime.c_str(), 0700);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            unsetenv(name);
    }
    testing::InitGoogleTest(&argc, argv);
    const std::string suite = "TestHomeOf_" + (argc > 0 ? fs::path(argv[0]).filename().string() : "test");
    testing::RegisterTest(suite.c_str(), "LiesInTheBuildsTestHomes", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new RunsInAHomeOfItsOwn; });
    const int status = RUN_ALL_TESTS();
    if (made) removeAll(made->path());
    return status;
}

}  // namespace qv_testing
