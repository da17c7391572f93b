/*
 * Runs and draws the end-of-level sequence from timers that OnUpdate advances. OnShow takes the
 * scores, reads the letter definitions and lays out the caption, which UpdateLetters animates
 * until SendCaptionAway starts captionTimer. When that timer reaches 1, either the credits dialog
 * is shown or the box fades in, and a full fade lets lineTimer run, which paces the score lines,
 * the star and its particles. Hide only lowers shown; OnUpdate then fades the box out, detaches
 * the widget and asks the level's flow for the way back to the map.
 */
#include "game/ui/LevelEndScreen.h"

#include "framework/app/KeyCodes.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/TwinkleRect.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/LevelFlow.h"
#include "game/ui/ModalDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace
{

const Rect kBoxRect(339, 156, 345, 305);
const char* const kGroup = "LEVELENDSCREEN";
const char* const kLetterFolder = "Local/Images/Interface/LevelEnd/Letters/";
const char* const kWellDone = "Local/Images/Interface/LevelEnd/WellDoneSmall";
constexpr float kFadeSpeed = 3.0f;
// Units of lineTimer per second. Each score line takes one unit, so it counts up in two thirds of
// a second.
constexpr float kLineSpeed = 1.5f;
constexpr float kLineHeight = 80.0f;
constexpr float kCaptionTop = 200.0f;
const Color kTotalColor(255, 255, 0);

struct PartLook
{
    const char* label;
    const char* icon;
};
// Indexed by ScorePart, so the rows must keep the order of that enum. The total has no icon, which
// DrawScoreLine checks for.
constexpr PartLook kPartLooks[LevelEndScreen::PartCount] = {
    {"LevelEnd.AmountOfResources", "Images/Interface/LevelEnd/IconResources"},
    {"LevelEnd.Construction", "Images/Interface/LevelEnd/IconConstruction"},
    {"LevelEnd.Happiness", "Images/Interface/LevelEnd/IconHappiness"},
    {"LevelEnd.TimeBonus", "Images/Interface/LevelEnd/IconStar"},
    {"LevelEnd.HiddenObject", "Images/Interface/LevelEnd/IconHiddenObjects"},
    {"LevelEnd.Total", nullptr},
};

uint8_t AlphaByte(float factor)
{
    // Clamped before the cast, because a factor slightly outside 0 to 1 would otherwise wrap round
    // to a wrong opacity. A factor of 0.5 gives 127.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(factor * 255.0f), 0, 255));
}

float SinDegrees(int degrees)
{
    return std::sin(static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f);
}

float CosDegrees(int degrees)
{
    return std::cos(static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f);
}

// A letter picture's name comes from a data file and becomes part of a path:
// it may name a file of the letters' folder, never one elsewhere.
bool IsPlainImageName(const String& name)
{
    if (name.IsEmpty())
        return false;
    const char* text = name.c_str();
    return std::strchr(text, '/') == nullptr && std::strchr(text, '\\') == nullptr &&
           std::strchr(text, ':') == nullptr && std::strstr(text, "..") == nullptr;
}

bool IsNamed(const WString& name, const char* expected)
{
    return CompareNoCase(WideToNarrow(name), expected) == 0;
}

} // namespace

// The button gets this object as its listener, so its clicks arrive in OnButtonClicked with
// kNextId.
LevelEndScreen::LevelEndScreen(GameServices& services, LevelScreen& level)
    : services(services), level(level),
      nextButton(MakeDialogButton(services, kNextId, this, "LevelEnd.ButtonNext")),
      boxRect(kBoxRect)
{
    SetSize(1024, 768);
    SetFilterExempt(true);
}

LevelEndScreen::~LevelEndScreen()
{
    // Out of the tree while the button and the particles still exist.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

Bitmap* LevelEndScreen::GroupImage(const char* name) const
{
    return services.LoadImage(name, kGroup, true);
}

void LevelEndScreen::Show(bool credits)
{
    // Stored before the early return, so a call while the screen is already up still changes the
    // mode without restarting the caption.
    creditsMode = credits;
    if (GetParent() != nullptr)
        return;
    WidgetManager* widgets = services.GetWidgets();
    if (widgets == nullptr)
        return;
    // Has to come before captionTimer is chosen below, because OnShow fills placed as the widget
    // joins the tree. A timer of exactly 0 means the caption is still up: OnUpdate advances it
    // only once it is above zero.
    widgets->AddChild(this);
    nextButton->SetHitTestable(false);
    // Without a single letter (no letter file, or none of the caption's
    // characters defined) nothing would ever send the caption away, and the
    // box, the Next button and the end of the level would never come: the
    // caption then leaves at once.
    captionTimer = placed.empty() ? 0.01f : 0.0f;
}

// Only starts the closing. OnUpdate does the fade, the detaching and the transition, and the
// button is switched off at once so that it can't be pressed during the fade.
void LevelEndScreen::Hide()
{
    shown = false;
    nextButton->SetHitTestable(false);
}

void LevelEndScreen::OnShow()
{
    boxRect = kBoxRect;
    if (Bitmap* caption = GroupImage(kWellDone))
    {
        // The twinkling area is the caption picture as OnDraw places it, drawn in by 10 pixels on
        // each side: 10 further right and down, 20 less in width and height.
        const float left = boxRect.x + std::trunc(boxRect.w / 2) -
                           static_cast<float>(caption->GetWidth() / 2) + 10.0f;
        twinkles = std::make_unique<TwinkleRect>(
            left, boxRect.y + 20.0f, static_cast<float>(caption->GetWidth() - 20),
            static_cast<float>(caption->GetHeight() - 20), 4, 1.0f, 5.0f);
    }
    fade = 0.0f;
    shown = true;
    lineTimer = 0.0f;
    particlesStarted = false;
    // An expert time of zero or less counts as met here. Otherwise the played time may equal it
    // but not exceed it.
    const float expertTime = level.GetProperties().GetExpertTime();
    expert = expertTime <= 0.0f || expertTime >= level.GetClocks().GetPlayedTime();

    // The economy delivers the parts in another order than ScorePart (happiness is its second,
    // construction its last), so they are copied one by one and not as a block.
    int parts[LevelEconomy::ScorePartCount] = {};
    level.GetEconomy().GetScoreComponents(parts);
    scores[PartResources] = parts[0];
    scores[PartHappiness] = parts[1];
    scores[PartTimeBonus] = parts[2];
    scores[PartHiddenObjects] = parts[3];
    scores[PartConstruction] = parts[4];
    scores[PartTotal] = parts[0] + parts[1] + parts[2] + parts[3] + parts[4];

    // Made once and kept for later shows, since OnHide only detaches it. The check below puts it
    // back into the tree.
    if (expert && starParticles == nullptr)
    {
        starParticles =
            std::make_unique<ParticleEmitter>(services, level.GetEffects(), LevelEndSwirl);
        starParticles->SetPosition(boxRect.x + 303, boxRect.y + 272);
    }
    if (starParticles != nullptr && starParticles->GetParent() == nullptr)
        AddChild(starParticles.get());

    nextButton->SetPosition(Round(boxRect.w / 2 - 72) + boxRect.x + 3, boxRect.y + boxRect.h - 92);
    nextButton->SetHitTestable(false);
    nextButton->SetAlpha(fade);
    if (nextButton->GetParent() == nullptr)
        AddChild(nextButton.get());

    tapes.SetPresetByName("TapesTails");
    // The definitions must be read before the caption is placed, because PlaceCaption looks up
    // each character in them.
    ReadLetters();
    PlaceCaption(TextTable::Get("LevelEnd.BigCaption"));
    SetFocus();
}

void LevelEndScreen::OnHide()
{
    // The button and the particles stay owned by their unique_ptrs and are attached again by the
    // next OnShow. The twinkles are no widget and are built anew there.
    RemoveAllChildren(false, false);
    twinkles.reset();
}

void LevelEndScreen::ReadLetters()
{
    definitions.clear();
    XmlReader reader(kLettersFile);
    bool rootSeen = false;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        // The first element is the document's root. It is skipped whatever its name, so a root
        // called Letter defines nothing.
        if (!rootSeen)
        {
            rootSeen = true;
            continue;
        }
        if (!IsNamed(reader.name, "Letter"))
            continue;
        LetterDefinition definition;
        bool named = false;
        for (int i = 0; i < reader.attributes.GetCount(); ++i)
        {
            // The attributes may come in any order. Offsets go through atoi, so "-3.7" becomes -3
            // and text without digits becomes 0.
            const XmlAttribute& attribute = reader.attributes[i];
            if (IsNamed(attribute.name, "name"))
            {
                // Only the first character of the name counts, and an empty name is treated like a
                // missing one.
                named = !attribute.value.IsEmpty();
                if (named)
                    definition.letter = attribute.value[0];
            }
            else if (IsNamed(attribute.name, "image"))
                definition.image = WideToNarrow(attribute.value);
            else if (IsNamed(attribute.name, "offsetX"))
                definition.offsetX =
                    static_cast<float>(std::atoi(WideToNarrow(attribute.value).c_str()));
            else if (IsNamed(attribute.name, "offsetY"))
                definition.offsetY =
                    static_cast<float>(std::atoi(WideToNarrow(attribute.value).c_str()));
        }
        // A letter without a name draws nothing anywhere.
        if (!named)
            continue;
        if (!definition.image.IsEmpty() && !IsPlainImageName(definition.image))
        {
            LogPrintf("warning: '%s': the letter image '%s' is not a plain name; the letter is "
                      "left without a picture\n",
                      kLettersFile, definition.image);
            // The letter is kept without its picture, so it still takes its default room and the
            // caption's spacing holds.
            definition.image = String();
        }
        definitions.push_back(definition);
    }
}

// Works in two passes. The first lays out each line from x = 0 and notes its width; the second
// shifts every letter so that its line is centred on the screen. An empty caption leaves placed
// empty, which Show relies on.
void LevelEndScreen::PlaceCaption(const WString& caption)
{
    placed.clear();
    float lineX = 0.0f;
    float lineY = 0.0f;
    int line = 0;
    std::vector<float> widths;
    const int length = caption.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const char16_t c = caption[static_cast<size_t>(i)];
        // The search goes on after a match, so a character defined twice places two letters side
        // by side. A character without a definition takes no room at all, and that includes a
        // space.
        for (const LetterDefinition& definition : definitions)
        {
            if (definition.letter != c)
                continue;
            PlacedLetter letter;
            // The horizontal offset moves the letter and also counts towards the advance. With
            // lineX 100, offset 5 and width 40 the letter stands at 105 and the next one starts
            // from 145.
            letter.x = lineX + definition.offsetX;
            letter.y = lineY + kCaptionTop + definition.offsetY;
            // Each letter gets its own random wait, so they pop up in no fixed order.
            letter.delay = RandomFloat(0.5f, 2.0f);
            letter.line = line;
            if (!definition.image.IsEmpty())
                letter.image =
                    services.LoadImage(String(kLetterFolder) + definition.image, kGroup, true);
            if (letter.image != nullptr)
            {
                letter.width = static_cast<float>(letter.image->GetWidth());
                letter.height = static_cast<float>(letter.image->GetHeight());
            }
            placed.push_back(letter);
            lineX += letter.width + definition.offsetX;
        }
        // The last character closes its line too, even when it is no line break, so widths has an
        // entry for each line number a letter can carry.
        if (c == u'\n' || i == length - 1)
        {
            widths.push_back(lineX);
            lineX = 0.0f;
            lineY += kLineHeight;
            ++line;
        }
    }
    for (PlacedLetter& letter : placed)
        letter.x += 512.0f - widths[static_cast<size_t>(letter.line)] / 2.0f;
}

// Makes all letters shrink together. The delay passed must be at or below -showTime - 1: above
// that, UpdateLetters would find the letter inside its showing time and pop it up again.
void LevelEndScreen::SendCaptionAway(float delay)
{
    for (PlacedLetter& letter : placed)
    {
        letter.delay = delay;
        letter.popping = false;
    }
    // Any value above zero starts the count in OnUpdate, and zero would leave it standing.
    captionTimer = 0.01f;
}

void LevelEndScreen::OnUpdate(float dt)
{
    tapes.Update(dt);
    if (twinkles)
        twinkles->Update(dt);

    // The sparkle shows while this timer is above zero, for 1.5 seconds, and then rests for 10 to
    // 15. The initial value of 10 makes the first update choose a rest and a place. The flash
    // below works alike, with 2 seconds on and 8 to 10 off.
    starSparkleTimer += dt;
    if (starSparkleTimer > 1.5f)
    {
        starSparkleTimer = RandomFloat(-15.0f, -10.0f);
        starSparkleX = RandomFloat(-14.0f, 14.0f);
        starSparkleY = RandomFloat(-14.0f, 14.0f);
    }
    starFlashTimer += dt;
    if (starFlashTimer > 2.0f)
        starFlashTimer = RandomFloat(-10.0f, -8.0f);
    starClock += dt;

    if (shown)
    {
        // The box waits until the caption has had its second to shrink away. In credits mode it
        // never fades in, so the Next button stays out of reach as well.
        if (fade < 1.0f && captionTimer >= 1.0f && !creditsMode)
        {
            fade += kFadeSpeed * dt;
            if (fade >= 1.0f)
            {
                fade = 1.0f;
                // The button takes clicks only from a full fade on, and OnKeyDown uses the same
                // state to decide whether a key may close the box.
                nextButton->SetHitTestable(true);
                if (WidgetManager* widgets = GetManager())
                    widgets->MarkHoverStale();
                services.PlaySound("Sounds/dialogAppear");
            }
        }
    }
    else
    {
        fade -= kFadeSpeed * dt;
        if (fade <= 0.0f)
        {
            fade = 0.0f;
            if (GetParent() != nullptr)
                GetParent()->RemoveChild(this);
            // The flow turns this into the last-level transition when the career's last level was
            // completed. The screen has already left the tree, so nothing below is updated any
            // more.
            level.GetFlow().StartTransition(LevelFlowLink::TransitionBackToMap);
            return;
        }
    }

    if (captionTimer > 0.0f && captionTimer < 1.0f)
    {
        // Capped at exactly 1, which closes this block for later frames, so the credits are shown
        // once for each caption.
        captionTimer = std::min(captionTimer + dt, 1.0f);
        if (captionTimer >= 1.0f && creditsMode && creditsDialog != nullptr)
            creditsDialog->Show(0.0f);
    }

    // The exact comparison works because the fade-in sets fade to 1.0f itself. The timer also
    // keeps running during the fade-out, so the lines don't freeze.
    if (fade == 1.0f || !shown)
        lineTimer += kLineSpeed * dt;
    // At 4 the star has just finished landing, as DrawStar moves it between 3 and 4. A click that
    // jumps the timer to 5 sets the particles off too.
    if (lineTimer >= 4.0f && expert && !particlesStarted && starParticles != nullptr)
    {
        particlesStarted = true;
        starParticles->Start();
    }
    nextButton->SetAlpha(fade);
    UpdateLetters(dt);
}

void LevelEndScreen::UpdateLetters(float dt)
{
    const float restingScale = Balance::LevelCompleteLettersScale;
    const float showTime = Balance::LevelCompleteLettersShowTime;
    for (PlacedLetter& letter : placed)
    {
        // A letter sparkles while its timer runs from 0 to 1 and then rests for 0.5 to 6 seconds.
        // The spot is picked anew each time from the middle half of the letter's width and height.
        letter.sparkleTimer += dt;
        if (letter.sparkleTimer > 1.0f)
        {
            letter.sparkleTimer = RandomFloat(-6.0f, -0.5f);
            letter.sparkleX = letter.width / 2 + RandomFloat(-letter.width / 4, letter.width / 4);
            letter.sparkleY =
                letter.height / 2 + RandomFloat(-letter.height / 4, letter.height / 4);
        }
        // A popping letter is driven past the resting scale up to 2 * restingScale - 1, and
        // DrawLetters folds the excess back. With a resting scale of 1.2 the value runs to 1.4 and
        // is drawn at 1.0. A letter that isn't popping shrinks at 1.6 times the pace down to 0.2,
        // where it is invisible.
        if (letter.popping && letter.scale < 2 * restingScale - 1)
        {
            ApproachValue(letter.scale, restingScale, true, dt);
            // Played as the letter reaches its largest drawn size. The flag is needed because the
            // scale stays above this mark afterwards.
            if (!letter.soundPlayed && letter.scale >= restingScale)
            {
                letter.soundPlayed = true;
                services.PlaySound("Sounds/ShowWant");
            }
        }
        else if (!letter.popping && letter.scale > 0.2f)
            ApproachValue(letter.scale, restingScale, false, 1.6f * dt);
        else if (letter.scale <= 0.2f)
            letter.scale = 0.2f;

        // Keeps counting below zero, where it measures how long the letter has been up: it pops at
        // 0 and is due to go at -showTime - 1.
        letter.delay -= dt;
        if (letter.delay <= 0.0f && letter.delay > -showTime - 1 && !letter.popping)
            letter.popping = true;
        else if (letter.delay <= -showTime - 1 && letter.popping)
        {
            // The first letter up has stood long enough: the whole caption goes.
            SendCaptionAway(-showTime - 2);
            // SendCaptionAway has just rewritten the delay of every letter, so the rest of this
            // pass has nothing left to decide.
            return;
        }
    }
}

void LevelEndScreen::OnMouseDown(float x, float y, int button)
{
    (void)x;
    (void)y;
    (void)button;
    // At 5 the first four lines and the star are complete, while a fifth line and the total still
    // count up. Clicks before the box is fairly visible don't skip anything.
    if (lineTimer < 5.0f && fade > 0.4f)
        lineTimer = 5.0f;
    // Before the first letter is up a click leaves the caption alone. After that it dismisses all
    // of it, including letters still waiting for their turn, which then never appear.
    const bool popping = std::any_of(placed.begin(), placed.end(),
                                     [](const PlacedLetter& letter) { return letter.popping; });
    if (popping)
        SendCaptionAway(-Balance::LevelCompleteLettersShowTime - 1);
}

void LevelEndScreen::OnKeyDown(int key)
{
    if (!shown || (key != platform::Key::Return && key != platform::Key::Escape))
        return;
    if (nextButton->IsHitTestable())
        nextButton->OnClick();
}

void LevelEndScreen::OnButtonClicked(int32_t id)
{
    if (id != kNextId || !shown)
        return;
    // Return, Escape and the mouse all end here. The ambient loop switched off next is the one
    // LevelFlow::ShowLevelEndScreen switched on.
    Hide();
    level.GetSound().ChangeAmbientSound(LevelSound::LevelCompleteLoop, false);
}

// Computes positions only, from boxRect and scores. With the box at (339, 156) the first line lies
// at (366, 230), up to four lines go down to 326 in steps of 32, and the total has its fixed place
// at 358.
std::vector<LevelEndScreen::ScoreLine> LevelEndScreen::LayOutScoreLines() const
{
    const float x = std::trunc(boxRect.x + 27);
    float y = std::trunc(boxRect.y + 74);
    float step = 32.0f;
    float totalY = y + 128.0f;
    const int order[] = {PartResources, PartConstruction, PartHappiness, PartTimeBonus,
                         PartHiddenObjects};
    const bool allFive =
        std::all_of(std::begin(order), std::end(order), [&](int part) { return scores[part] > 0; });
    if (allFive)
    {
        // Five lines and the total need the tighter spacing to stay in the box.
        totalY = y + 134.0f;
        // The total's place is taken before y moves up. It lies at 230 + 134 = 364, while the five
        // lines run from 219 to 335 in steps of 29.
        y -= 11.0f;
        step = 29.0f;
    }
    std::vector<ScoreLine> lines;
    for (int part : order)
    {
        // A part that earned nothing gets no line, and the ones after it move up.
        if (scores[part] <= 0)
            continue;
        lines.push_back({part, x, y});
        y += step;
    }
    lines.push_back({PartTotal, x, totalY});
    return lines;
}

void LevelEndScreen::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // Until the caption has gone fade is 0, so the box is drawn fully transparent. The letters at
    // the end don't depend on it.
    const uint8_t alpha = AlphaByte(fade);
    const Color white = Color::White(alpha);
    canvas->DrawImageColored(GroupImage("Images/Interface/LevelEnd/Dialog"), white, boxRect.x - 47,
                             boxRect.y - 39);
    if (Bitmap* caption = GroupImage(kWellDone))
        canvas->DrawImageColored(caption, white,
                                 boxRect.x + std::trunc(boxRect.w / 2) -
                                     static_cast<float>(caption->GetWidth() / 2),
                                 boxRect.y + 10);
    if (twinkles)
        twinkles->Draw(*canvas, alpha, services.GetImage("Images/Particles/ItemStars"));
    if (expert)
    {
        canvas->DrawImageColored(GroupImage("Images/Interface/LevelEnd/Expert"), white,
                                 boxRect.x + 156, boxRect.y + 201);
        if (lineTimer > 3.0f)
            DrawStar(canvas, fade);
        if (Bitmap* tapesImage = GroupImage("Images/Interface/LevelEnd/ExpertTapes"))
        {
            const float w = static_cast<float>(tapesImage->GetWidth());
            const float h = static_cast<float>(tapesImage->GetHeight());
            tapes.Draw(*canvas, tapesImage, white, Rect(0, 0, w, h),
                       Rect(boxRect.x + 265, boxRect.y + 308, w, h));
        }
    }
    if (lineTimer > 1.0f)
    {
        int n = 0;
        // Numbers only the lines actually shown, so a missing part leaves no pause in the count-up
        // and the total always comes last.
        for (const ScoreLine& line : LayOutScoreLines())
            DrawScoreLine(canvas, ++n, line.part, line.x, line.y, fade);
    }
    DrawLetters(canvas);
}

void LevelEndScreen::DrawSparkle(Canvas* canvas, float x, float y, float degrees, float scale,
                                 float alpha) const
{
    Bitmap* stars = services.GetImage("Images/Particles/ItemStars");
    if (stars == nullptr)
        return;
    const float w = static_cast<float>(stars->GetWidth());
    const float h = static_cast<float>(stars->GetHeight());
    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    canvas->ScaleAround(scale, scale, x, y);
    // Draws only the leftmost quarter of the picture, centred on the given point. From a sheet of
    // 128 x 32 that is a piece of 32 x 32 starting at -16, -16.
    canvas->DrawImagePartRotated(Rect(-w / 8, -h / 2, w / 4, h), Rect(0, 0, w / 4, h), stars,
                                 Color::White(AlphaByte(alpha)), x, y, degrees);
}

void LevelEndScreen::DrawStar(Canvas* canvas, float alpha)
{
    const float cx = std::trunc(boxRect.x + 300);
    const float cy = std::trunc(boxRect.y + 267);
    // Runs from 0 to 1 while lineTimer goes from 3 to 4, and drives opacity, size and rotation
    // together. At 0.5 the star is half opaque and 2.5 times its size.
    const float p = lineTimer - 3.0f < 1.0f ? lineTimer - 3.0f : 1.0f;
    const Color starColour = Color::White(AlphaByte(p * alpha));
    CanvasStateGuard guard(canvas);
    // The star lands from four times its size.
    const float k = (1.0f - p) * 3.0f + 1.0f;
    canvas->ScaleAround(k, k, cx, cy);
    {
        // A guard of its own, so that the added colour ends with the star and doesn't tint the
        // sparkle.
        CanvasStateGuard flash(canvas);
        if (starFlashTimer > 0.0f)
        {
            // Two seconds at 90 degrees each make half a turn, so the squared sine swells to 1
            // after one second and dies away again. The grey peaks at 80.
            const float s = SinDegrees(static_cast<int>(starFlashTimer * 90.0f));
            const int grey = static_cast<int>(s * s * 80.0f);
            canvas->SetColorMode(ColorModeAddSecondary);
            canvas->SetSecondaryColor(Color(grey, grey, grey, 0));
        }
        // Half a turn is unwound during the landing. After it the star sways slowly between 0 and
        // 30 degrees.
        const float degrees = (1.0f - p) * 180.0f - 15.0f * std::sin(0.7f * starClock) + 15.0f;
        canvas->DrawImageRotatedCentered(services.GetImage("Images/Hud/ExpertStar"), starColour, cx,
                                         cy, degrees);
    }
    if (starSparkleTimer > 0.0f)
    {
        const float s = SinDegrees(static_cast<int>(starSparkleTimer * 120.0f));
        DrawSparkle(canvas, cx + starSparkleX, cy + starSparkleY, starSparkleTimer * 45.0f,
                    0.75f * s * s, 1.0f);
    }
}

void LevelEndScreen::DrawScoreLine(Canvas* canvas, int n, int part, float x, float y, float alpha)
{
    const float t = lineTimer;
    const float nf = static_cast<float>(n);
    // Line n counts up while lineTimer goes from n to n + 1. For the second line at 2.25 this is
    // 0.25: a score of 400 reads 100 and is drawn at a quarter of the opacity.
    const float p = t <= nf ? 0.0f : (t >= nf + 1.0f ? 1.0f : t - nf);
    const Color faded = Color::White(AlphaByte(alpha * p));
    canvas->DrawImageColored(GroupImage("Images/Interface/LevelEnd/Stripe"), faded, x - 9, y - 13);
    if (kPartLooks[part].icon != nullptr)
        if (Bitmap* icon = GroupImage(kPartLooks[part].icon))
            canvas->DrawImageColored(icon, faded, x - static_cast<float>(icon->GetWidth() / 2),
                                     y - static_cast<float>(icon->GetHeight() / 2));
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
    {
        const Color label = part == PartTotal ? Color(kTotalColor, AlphaByte(alpha * p)) : faded;
        font->DrawText(canvas, TextTable::Get(kPartLooks[part].label), x + 25,
                       y - static_cast<float>(font->height / 2), label);
    }
    if (Font* numbers = services.GetFont("Fonts/Resource"))
    {
        // The width is measured anew for each value, so the number stays flush right at x + 290
        // while it gains digits.
        const WString value = FormatMoney(static_cast<int32_t>(scores[part] * p), true);
        numbers->DrawText(canvas, value, x + 290 - static_cast<float>(numbers->GetTextWidth(value)),
                          y - static_cast<float>(numbers->height / 2), faded);
    }
}

void LevelEndScreen::DrawLetters(Canvas* canvas)
{
    const float restingScale = Balance::LevelCompleteLettersScale;
    for (const PlacedLetter& letter : placed)
    {
        // Beyond the resting scale the size is mirrored, so a value that only grows looks like a
        // letter that swells and settles back.
        const float s =
            letter.scale <= restingScale ? letter.scale : 2 * restingScale - letter.scale;
        // Opacity rises from nothing at scale 0.2 to full at 1.0 and stays there, so a letter at
        // 0.6 is half visible.
        const int alpha =
            std::clamp(static_cast<int>((letter.scale - 0.2f) * 1.25f * 255.0f), 0, 255);
        // A letter without a picture only takes its room.
        if (letter.image != nullptr && alpha > 0)
        {
            CanvasStateGuard guard(canvas);
            canvas->ScaleAround(s, s, letter.x + letter.width / 2, letter.y + letter.height / 2);
            canvas->DrawImageColored(letter.image, Color::White(static_cast<uint8_t>(alpha)),
                                     letter.x, letter.y);
        }
        if (letter.sparkleTimer > 0.0f && s > 0.3f)
        {
            // Goes from 0 to 1 and back while the timer runs from 0 to 1, so the sparkle is
            // largest, at 1.35, halfway through.
            const float b =
                1.0f - (CosDegrees(static_cast<int>(letter.sparkleTimer * 360.0f)) + 1.0f) / 2.0f;
            DrawSparkle(canvas, letter.x + letter.sparkleX, letter.y + letter.sparkleY,
                        letter.sparkleTimer * 90.0f, b * 1.35f, 1.0f);
        }
    }
}
