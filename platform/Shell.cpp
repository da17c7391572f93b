/*
 * Starts programs from argument vectors: a command line is split into words and a document path is
 * put behind xdg-open, and both go to SpawnProcess, which returns without waiting for the child to
 * end.
 */
#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform
{

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : commandLine)
    {
        if (c == '"')
        {
            // A quote opens a word even with nothing inside, so "" gives an empty argument; quotes
            // in mid-word join, so a"b c"d gives the one word ab cd.
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool SpawnProcess(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    std::vector<char*> argv;
    // These pointers borrow the strings in arguments, which outlive the spawn call; const_cast is
    // needed because argv is declared with non-const char*.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap the child when it ends so that it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool OpenDocument(const std::string& path)
{
    if (path.empty())
        return false;
    return SpawnProcess({"xdg-open", path});
}

bool RunCommand(const std::string& commandLine)
{
    return SpawnProcess(SplitCommandLine(commandLine));
}

} // namespace platform
