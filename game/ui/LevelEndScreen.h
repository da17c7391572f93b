#pragma once
// What the player sees when a level's goals are all met. First a big caption
// ("LevelEnd.BigCaption") is spelled out from letter pictures that
// Letters.xml describes: the letters pop up one after another at random
// moments, stay, and shrink away. Then a box fades in with the score lines
// counting up one after another, the expert star with its waving tapes when
// the level was finished in its expert time, and a Next button that closes
// the box and starts the level's closing transition. On the career's ending
// level the credits come instead of the box.
//
// A click hurries it on: it sends a standing caption away at once and
// completes the first score lines.
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/Widget.h"
#include "game/decor/DistortionGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class CreditsDialog;
class GameServices;
class ImageButton;
class LevelScreen;
class ParticleEmitter;
class TwinkleRect;

class LevelEndScreen : public Widget, public ButtonListener
{
public:
    static constexpr int32_t kNextId = 0;
    static constexpr const char* kLettersFile =
        "Data/Local/Images/Interface/LevelEnd/Letters/Letters.xml";
    // The score parts in the order the box lists them.
    enum ScorePart : int
    {
        PartResources,
        PartConstruction,
        PartHappiness,
        PartTimeBonus,
        PartHiddenObjects,
        PartTotal,
        PartCount
    };

    struct LetterDefinition
    {
        char16_t letter = 0;
        String image;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    struct PlacedLetter
    {
        float x = 0.0f, y = 0.0f; // the picture's top left on the screen
        float delay = 0.0f;       // seconds until it pops up
        float scale = 0.2f;
        bool popping = false;
        Bitmap* image = nullptr;
        int line = 0;
        bool soundPlayed = false;
        // A letter without a picture takes the room of one of 50 x 50.
        float width = 50.0f, height = 50.0f;
        float sparkleTimer = 10.0f;
        float sparkleX = 0.0f, sparkleY = 0.0f;
    };
    // A score line as the box draws it: the part, and where its stripe's
    // reference point (icon centre) lies.
    struct ScoreLine
    {
        int part;
        float x, y;
    };

    LevelEndScreen(GameServices& services, LevelScreen& level);
    ~LevelEndScreen() override;

    // Shows the screen over the level; with `credits` the career's credits
    // come after the caption instead of the box.
    void Show(bool credits);
    // Closes the box: it fades out, leaves the tree and starts the level's
    // end-of-level transition.
    void Hide();
    // The credits of the career's ending level; the level keeps it.
    void SetCreditsDialog(CreditsDialog* dialog) { creditsDialog = dialog; }

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void OnKeyDown(int key) override;
    void OnMouseDown(float x, float y, int button) override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

    bool IsShown() const { return shown; }
    float GetFade() const { return fade; }
    float GetCaptionTimer() const { return captionTimer; }
    const std::vector<LetterDefinition>& GetLetterDefinitions() const { return definitions; }
    const std::vector<PlacedLetter>& GetPlacedLetters() const { return placed; }
    int GetScore(int part) const { return scores[part]; }
    // The lines the box shows, the total last, with the places they take.
    std::vector<ScoreLine> LayOutScoreLines() const;

private:
    void ReadLetters();
    void PlaceCaption(const WString& caption);
    void UpdateLetters(float dt);
    void SendCaptionAway(float delay);
    void DrawStar(Canvas* canvas, float alpha);
    void DrawScoreLine(Canvas* canvas, int n, int part, float x, float y, float alpha);
    void DrawLetters(Canvas* canvas);
    void DrawSparkle(Canvas* canvas, float x, float y, float degrees, float scale,
                     float alpha) const;
    Bitmap* GroupImage(const char* name) const;

    GameServices& services;
    LevelScreen& level;
    std::unique_ptr<ImageButton> nextButton;
    std::unique_ptr<ParticleEmitter> starParticles;
    bool particlesStarted = false;
    bool creditsMode = false;
    bool expert = false;
    float lineTimer = 0.0f;
    Rect boxRect;
    float captionTimer = 0.0f;
    bool shown = false;
    float fade = 0.0f;
    DistortionGrid tapes;
    std::vector<LetterDefinition> definitions;
    std::vector<PlacedLetter> placed;
    float starClock = 0.0f;
    float starSparkleTimer = 10.0f;
    float starSparkleX = 0.0f, starSparkleY = 0.0f;
    float starFlashTimer = 10.0f;
    std::unique_ptr<TwinkleRect> twinkles;
    int scores[PartCount] = {};
    CreditsDialog* creditsDialog = nullptr;
};
