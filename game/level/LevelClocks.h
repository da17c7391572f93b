#pragma once
// The level's clocks: the seconds of level update (saved), those since this
// level object was made (not saved), the seconds since the start including
// blocked time, the seconds that count towards the expert time, the seconds
// the level's background animates with, and the frame-rate samples the play
// statistics average.
#include <vector>

class LevelClocks
{
public:
    float GetLevelTime() const { return levelTime; }
    float GetRunTime() const { return runTime; }
    float GetTotalTime() const { return totalTime; }
    float GetPlayedTime() const { return playedTime; }
    float GetBackgroundTime() const { return backgroundTime; }
    // The mean of the frame rates sampled every 5 s of level time, 0 before
    // the first sample.
    float GetAverageFps() const;

    // A frame of level update.
    void RunLevel(float dt)
    {
        levelTime += dt;
        runTime += dt;
    }
    // A frame of play that counts towards the expert time.
    void RunPlayed(float dt) { playedTime += dt; }
    // Every frame, blocked or not; the background animates only while it has
    // an alpha mask.
    void RunTotal(float dt, bool backgroundAnimates)
    {
        totalTime += dt;
        if (backgroundAnimates)
            backgroundTime += dt;
    }
    // One sample per whole 5 s of level time, none at 0 s.
    bool IsFrameRateSampleDue() const;
    void AddFrameRateSample(float fps) { fpsSamples.push_back(fps); }
    // The saved clocks of a restored level; the others run on from here.
    void Restore(float level, float total, float played)
    {
        levelTime = level;
        totalTime = total;
        playedTime = played;
    }

private:
    float levelTime = 0.0f;
    float runTime = 0.0f;
    float totalTime = 0.0f;
    float playedTime = 0.0f;
    float backgroundTime = 0.0f;
    std::vector<float> fpsSamples;
};
