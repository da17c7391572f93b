// The main of every test program. CTest runs each test case as its own process,
// many at once, and several build folders may run their suites side by side; a
// private temporary folder per process keeps fixtures written under fixed names
// (testing::TempDir(), std::filesystem::temp_directory_path()) from colliding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace
{
std::string MakePrivateTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/tumbleroot-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}
} // namespace

int main(int argc, char** argv)
{
    // Headless, however the program is started: SDL's dummy drivers show no
    // window and play no sound. A caller (or a test) may still choose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string folder = MakePrivateTempFolder();
    if (!folder.empty())
    {
        setenv("TEST_TMPDIR", folder.c_str(), 1);
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
