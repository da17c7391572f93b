#pragma once
// What the trophies dialog, its description panel and the award popup need
// of the game: the trophy pictures, the current profile's grades and the
// world map's clickability. The application implements it; the defaults
// stand for a game without a world map or a profile.
class Animation;

class TrophyHost
{
public:
    virtual ~TrophyHost() = default;
    // "Animation/Interface/Trophies" of the world-map group, or null (a
    // trophy then shows nothing).
    virtual Animation* GetTrophiesAnimation() { return nullptr; }
    // 0 none, 1 silver, 2 gold; 0 without a profile.
    virtual int GetTrophyGrade(int type)
    {
        (void)type;
        return 0;
    }
    // The trophies dialog closes: the world map takes clicks again.
    virtual void SetMapHitTestable(bool on) { (void)on; }
};
