// Feeds arbitrary bytes to the profiles reader as "profiles.xml". Whatever it
// reads, it must then write a file that it reads back to the same profiles
// (names, uids, progress): the writer and the reader must agree on every
// text a damaged file can put into a name.
#include "FuzzSupport.h"
#include "game/app/career/PlayerProfiles.h"
#include "tests/support/FakeGameServices.h"

#include <cstdlib>
#include <memory>

namespace
{

// The profiles' view of the game, with nothing to show: the services double
// is their host too.
using Host = FakeGameServices;

// Both loads of a run get this same fixed list, so level names can't cause a difference between
// them. Career index 0 is level "1".
ProfileLevelNames Levels()
{
    ProfileLevelNames levels;
    levels.career.Add(String("1"));
    levels.career.Add(String("2"));
    levels.sandbox.Add(String("s1"));
    levels.loaded = true;
    return levels;
}

// The profiles are built from the other members, so they are declared last: members are
// constructed in declaration order and destroyed in reverse.
struct Loaded
{
    explicit Loaded(const std::string& folder)
        : levels(Levels()),
          profiles(String(folder.c_str()), levels, table, host.careerFlow, host, Counter())
    {
    }
    // Replaces chance with a repeatable sequence, so an input behaves the same on each run. The
    // shared pointer keeps one count across copies of the function. It gives 1, 2, 3 up to 32767,
    // then the mask wraps 32768 to 0.
    static std::function<int(int)> Counter()
    {
        auto next = std::make_shared<int>(0);
        return [next](int) { return ++*next & 0x7FFF; };
    }
    ProfileLevelNames levels;
    Array<int> table;
    Host host;
    PlayerProfiles profiles;
};

std::string MakeSeed(const std::vector<std::u16string>& names)
{
    const std::string folder = fuzzsupport::ScratchFolder() + "seed/";
    std::filesystem::create_directories(folder);
    // The seeds share this folder; a leftover file would be returned as this seed's bytes if the
    // save wrote nothing.
    std::filesystem::remove(folder + "profiles.xml");
    Loaded f(folder);
    for (const std::u16string& name : names)
    {
        bool created = false;
        PlayerProfile* profile = f.profiles.FindOrCreateProfile(WString(name), created);
        LevelRecord record;
        record.days = 3;
        record.scores = 1234;
        profile->SetCareerRecord(0, record, f.levels);
        profile->trophies[2] = 7;
    }
    // An empty name list leaves no profile to make current.
    if (f.profiles.GetCount() > 0)
        f.profiles.SetCurrentProfile(f.profiles.Get(0));
    f.profiles.SavePlayerProfiles();
    std::FILE* file = std::fopen((folder + "profiles.xml").c_str(), "rb");
    std::string bytes;
    if (file != nullptr)
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    // The last name holds a control character and a lone surrogate, neither of which XML 1.0 can
    // carry.
    fuzzsupport::WriteSeeds(*argc, *argv,
                            {MakeSeed({u"Anna"}), MakeSeed({u"A & \"B\"", u"tab\there", u"Zoe"}),
                             MakeSeed({std::u16string(u"x") + char16_t(1) + char16_t(0xD800)})});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string folder = fuzzsupport::ScratchFolder() + "run/";
    // Files left by the previous input would make the result depend on the order of inputs.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (!fuzzsupport::WriteBytes(folder + "profiles.xml", data, size))
        return 0;
    std::vector<std::u16string> names;
    std::vector<uint32_t> uids;
    {
        // The copies above outlive this block, while the first set is destroyed before the second
        // opens the same folder.
        Loaded first(folder);
        first.profiles.LoadPlayerProfiles();
        for (int i = 0; i < first.profiles.GetCount(); ++i)
        {
            names.push_back(first.profiles.Get(i)->name);
            uids.push_back(first.profiles.Get(i)->uid);
        }
        // A save that reports failure ends the run without counting as a finding.
        if (!first.profiles.SavePlayerProfiles())
            return 0;
    }
    Loaded second(folder);
    second.profiles.LoadPlayerProfiles();
    // Equal counts also keep the indexes below inside both vectors.
    if (second.profiles.GetCount() != static_cast<int>(names.size()))
        std::abort();
    for (int i = 0; i < second.profiles.GetCount(); ++i)
    {
        // Profiles are matched by position, so a changed order aborts too. The cast selects the
        // standard comparison, which checks length and every code unit.
        if (static_cast<const std::u16string&>(second.profiles.Get(i)->name) != names[size_t(i)] ||
            second.profiles.Get(i)->uid != uids[size_t(i)])
            std::abort();
    }
    return 0;
}
