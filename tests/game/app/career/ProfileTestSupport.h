#pragma once
// Fixtures shared by the profile and statistics tests (each takes a fresh
// TempFolder of its own): whole files as bytes, and a host that records what
// it was asked.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "game/app/career/PlayerProfiles.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace profiletest
{

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

inline ProfileLevelNames MakeLevels(std::vector<const char*> career,
                                    std::vector<const char*> sandbox = {})
{
    ProfileLevelNames levels;
    for (const char* name : career)
        levels.career.Add(String(name));
    for (const char* name : sandbox)
        levels.sandbox.Add(String(name));
    levels.loaded = true;
    return levels;
}

// The game's services and the profiles' host in one, recording every request
// as one line of text.
class RecordingHost : public FakeGameServices
{
public:
    bool IsWindowed() override { return windowed; }
    int GetMusicVolume() override { return music; }
    int GetSoundVolume() override { return sound; }
    void SetMusicVolume(int volume) override
    {
        music = volume;
        Note("music " + std::to_string(volume));
    }
    void SetSoundVolume(int volume) override
    {
        sound = volume;
        Note("sound " + std::to_string(volume));
    }
    bool IsInitialized() override { return initialized; }
    void SetWindowMode(bool on) override
    {
        windowed = on;
        Note(on ? "windowed" : "full screen");
    }
    void ResetShownScore() override { Note("reset shown score"); }
    void ResetMapProgress() override { Note("reset map progress"); }

    bool IsLevelWon() override { return levelWon; }
    void ShowTrophyAward(int type, bool gold) override
    {
        Note("award " + std::to_string(type) + (gold ? " gold" : " silver"));
    }
    void ShowExpertTrophyOnMap() override { Note("expert award on map"); }

    std::string Log() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + ";";
        return all;
    }
    void Note(const std::string& line) { lines.push_back(line); }

    bool windowed = false;
    int music = 100;
    int sound = 100;
    bool initialized = true;
    // Whether a level runs is the services' levelRunning.
    bool levelWon = false;
    std::vector<std::string> lines;
};

// A random source that hands out a fixed list of results, then zeros.
inline std::function<int(int)> Scripted(std::vector<int> results)
{
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(results), 0);
    return [state](int)
    {
        if (state->second >= state->first.size())
            return 0;
        return state->first[state->second++];
    };
}

} // namespace profiletest
