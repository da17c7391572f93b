#pragma once
// The popup that announces a trophy won, a change of the player's rank or a
// newly received item. It dims the screen, zooms a small dialog in with a
// caption and a description, and shows the award's picture; a new item's
// picture first pulses where it was found and then flies into the dialog with
// a trail of golden stars, and two sparkle bursts start when it lands. While
// it is up the running level (and an open hidden-object screen) is paused.
// It stays for the longest hang time and can be clicked away once the
// shortest has passed; then it fades out and leaves its parent. The level
// and the world map each own one; it joins the widget manager when shown.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "framework/gui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class AwardHost;
class TrophyHost;
class GameServices;
class Bitmap;
class TwinkleRect;
struct AnimationFrame;

// A localised text with one number put in. Texts come from the data's text
// table, so a text whose directives do not take exactly that number is shown
// as it stands (and logged) rather than formatted.
WString FormatAwardText(const WString& text, int value);
// The text key of a trophy type 0 to 11 ("Trophies.Bar" ...), else
// "Trophies.UNKNOWN".
const char* TrophyTextKey(int type);

class AwardPopup : public Widget, public BorderDrawer
{
public:
    struct Particle
    {
        float x = 0.0f;
        float y = 0.0f;
        float age = 0.0f;
        float life = 1.0f;
        float dirX = 0.0f;
        float dirY = 0.0f;
        float speed = 0.0f;
        float startSpeed = 0.0f;
        float spin = 1.0f;
        float rotation = 0.0f;
        float rotationSpeed = 0.0f;
        float scale = 0.0f;
        float startScale = 0.0f;
        float alpha = 0.0f;
    };
    struct Burst
    {
        bool active = false;
        bool glow = false;
        Vector2 origin;
        std::vector<Particle> particles;
    };
    struct TrailStar
    {
        float x = 0.0f;
        float y = 0.0f;
        float age = 0.0f;
        int angle = 0;
    };

    // Either host may be null: without the award host nothing is paused,
    // without the trophy host no trophy can show.
    AwardPopup(GameServices& services, AwardHost* host, TrophyHost* trophies);
    // Leaves the tree and the border list, and ends its pause of the game.
    ~AwardPopup() override;

    // The trophy and rank backgrounds, the rank portrait and the item pictures
    // belong to the world-map group, not to the common resources, so they are
    // read from that group's slots; while it is not loaded they are missing
    // and the popup shows its texts without them.
    //
    // The picture of a new item: the world map's picture of that item code,
    // null for a code without one (0 to 7).
    static Bitmap* ItemPicture(int item);

    void ShowTrophy(int type, bool gold);
    void ShowRankChanged(const WString& rank);
    void ShowNewItem(int item, Vector2 start);
    void Hide();
    void StartSparkles();

    // The popup has a parent (callers take one without as closed).
    bool IsShown() const { return GetParent() != nullptr; }

    void OnShow() override;
    void OnHide() override;
    void OnMouseDown(float x, float y, int button) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

    bool IsBusy() const { return busy; }
    bool IsShowing() const { return shown; }
    const WString& GetDescription() const { return description; }
    const Rect& GetBox() const { return box; }
    const Rect& GetCaptionRect() const { return captionRect; }
    Vector2 GetPicturePosition() const { return position; }
    float GetTimer() const { return timer; }
    float GetHang() const { return hang; }
    float GetFade() const { return fade; }
    bool IsTrophy() const { return isTrophy; }
    // The stars over the caption plate; they twinkle only while the plate is
    // there to lay them out on.
    const TwinkleRect& GetTwinkles() const { return *twinkles; }
    bool HasTwinkles() const { return twinklesPlaced; }
    // The source cell of an item's building icon in the action-icon sheet;
    // width 0 for an item without one.
    static Rect ItemIconCell(int item);

private:
    void BeginShow();
    void ReleasePause();
    void DrawPicture(Canvas* canvas, float alpha);
    float Pulse() const;
    float Flight() const;

    GameServices& services;
    AwardHost* host = nullptr;
    TrophyHost* trophies = nullptr;
    bool busy = false;
    WString caption;
    WString description;
    Rect box;
    Rect captionRect;
    Rect descriptionRect;
    Rect itemIconCell;
    Bitmap* background = nullptr;
    int itemType = -1;
    Vector2 position;
    Vector2 flightStart;
    Vector2 flightEnd;
    float timer = 0.0f;
    bool flightSoundPlayed = false;
    AnimationFrame* trophyFrame = nullptr;
    float hang = 0.0f;
    bool shown = false;
    float fade = 0.0f;
    bool isTrophy = false;
    Burst glowBurst;
    Burst starBurst;
    std::vector<TrailStar> trail;
    std::unique_ptr<TwinkleRect> twinkles;
    bool twinklesPlaced = false;
    Bitmap* picture = nullptr;
    // The popup holds one pause of the game from its first Show until Hide,
    // however many awards arrive in between.
    bool gamePaused = false;
    GameServices* registeredWith = nullptr;
};
