/*
 * Runs the spoken dialogs: character portraits at the sides, a speech bubble fed from a queue, and
 * separate hint texts. Lines and hints are only stored when requested; OnUpdate does the fading
 * and timing and calls NextLine once the bubble has closed. NextLine starts the next line whose
 * character is visible and sets what it waits for. When that happens EndWait is called, the bubble
 * shrinks and the cycle repeats. The speaker, kind, argument and condition all describe the one
 * line in progress. WriteDump and ReadDump carry the lines and visible characters through a saved
 * game.
 */
#include "game/ui/DialogManager.h"

#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextLayout.h"
#include "framework/gui/TextLabel.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr const char* kFont = "Fonts/TrebuchetMSBold10";
const Color kNormal(97, 63, 15);
const Color kHighlight(17, 127, 2);

// Cuts to a whole number before clamping, so a fade below 1/255 gives 0; OnDraw leaves out
// portraits and hints below that same limit.
uint8_t Alpha(float a)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(a), 0, 255));
}

struct Prefix
{
    const char* text;
    DialogConditionKind kind;
};
// The first match wins, but no prefix begins another, so their order does not matter.
constexpr Prefix kPrefixes[] = {
    {"Event.ToolActivated.", DialogConditionKind::ToolActivated},
    {"Event.Placed.", DialogConditionKind::Placed},
    {"Event.Constructed.", DialogConditionKind::Constructed},
    {"Event.Selected.", DialogConditionKind::Selected},
    {"Event.GoalCompleted.", DialogConditionKind::GoalCompleted},
    {"Trigger.", DialogConditionKind::Trigger},
    {"Event.TutorialHO.", DialogConditionKind::TutorialHO},
    {"Event.TutorialGM.", DialogConditionKind::TutorialGM},
};

// Character names come from level scripts and saved games and become part of
// an image path: only plain names are looked up, anything else shows the
// unknown portrait.
bool IsPlainName(const String& name)
{
    const char* s = name.c_str();
    // Single dots pass the character check below, so a pair of them, which could step out of the
    // characters' folder, has to be refused here.
    if (name.IsEmpty() || name.Find("..") >= 0)
        return false;
    for (int i = 0; s[i] != 0; ++i)
    {
        const char c = s[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == ' ' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool EqualNoCase(const String& a, const String& b)
{
    return a.CompareNoCase(b) == 0;
}

} // namespace

// Splits a condition into kind and argument, ignoring the case of the prefix: "Event.Placed.Barn"
// gives Placed and "Barn". Text without a known prefix, empty text included, becomes Click with
// the whole text as the argument, so such a line can still be clicked away.
DialogConditionKind ParseDialogCondition(const String& condition, String& argument)
{
    for (const Prefix& p : kPrefixes)
    {
        const int n = static_cast<int>(std::char_traits<char>::length(p.text));
        if (condition.GetLength() >= n && condition.CompareNoCase(p.text, n) == 0)
        {
            argument = condition.Mid(n);
            return p.kind;
        }
    }
    argument = condition;
    return DialogConditionKind::Click;
}

// Starts out letting the mouse through; NextLine turns hit testing on for lines that wait for a
// click. The level may be null: then no listener is registered and trigger lines turn into click
// lines.
DialogManager::DialogManager(GameServices& services, const GameSettings& settings,
                             DialogLevel* level)
    : services(services), settings(settings), level(level), hintLabel(std::make_unique<TextLabel>())
{
    bubbleSpeed = Balance::DialogTextAppearSpeed;
    portraitSpeed = Balance::DialogPortretAppearSpeed;
    SetHitTestable(false);
    SetFilterExempt(true);
}

DialogManager::~DialogManager()
{
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    // The label is owned here but hangs in the widget tree by plain pointer, so it is taken out
    // before it is destroyed.
    if (hintLabel->GetParent() != nullptr)
        hintLabel->GetParent()->RemoveChild(hintLabel.get());
}

// Resets the bubble and hint state but leaves the queue alone, so lines queued before the manager
// is shown are still taken up.
void DialogManager::OnShow()
{
    if (GetParent() != nullptr)
        SetSize(GetParent()->GetWidth(), GetParent()->GetHeight());
    waiting = false;
    bubble = 0.0f;
    kind = DialogConditionKind::Click;
    hintShowing = false;
    hintAlpha = 0.0f;
    hintTimer = 0.0f;
    argument.Clear();
    hintLabel->SetSize(300.0f, 100.0f);
    hintLabel->SetVisible(false);
    hintLabel->SetColor(Color(hintLabel->GetColor(), 0));
    hintLabel->SetFont(services.GetFont(kFont));
    if (hintLabel->GetParent() == nullptr)
        AddChild(hintLabel.get());
    clickText = TextTable::Get("Dialog.ClickToContinue");
    // The flag pairs each registration with one removal in OnHide, so a repeated show does not
    // register twice.
    if (level != nullptr && !listening)
    {
        level->AddDialogListener(this);
        listening = true;
    }
}

void DialogManager::OnHide()
{
    if (level != nullptr && listening)
    {
        level->RemoveDialogListener(this);
        listening = false;
    }
    if (hintLabel->GetParent() == this)
        RemoveChild(hintLabel.get());
    // This also drops the image pointers kept per character, so GetCharacter requests them again
    // after the next show.
    characters.clear();
    queue.clear();
}

DialogCharacter* DialogManager::FindCharacter(const String& name)
{
    for (DialogCharacter& c : characters)
        if (EqualNoCase(c.name, name))
            return &c;
    return nullptr;
}

const DialogCharacter* DialogManager::FindCharacter(const String& name) const
{
    return const_cast<DialogManager*>(this)->FindCharacter(name);
}

// Finds the character or adds it with its images; an empty name gives null. The image slots are 0
// for the portrait, 1 to 4 for emotions, 5 for closed eyes and 6 to 11 for Talk1 to Talk6. OnDraw
// adds one to emotion and talkFrame, so emotion 0 means Sad.png and frame 5 means Talk1.png.
DialogCharacter* DialogManager::GetCharacter(const String& name)
{
    if (name.IsEmpty())
        return nullptr;
    if (DialogCharacter* found = FindCharacter(name))
        return found;
    DialogCharacter c;
    c.name = name;
    static const char* const kFiles[6] = {"Portrait.png", "Sad.png",    "Happy.png",
                                          "Smile.png",    "Wonder.png", "ClosedEyes.png"};
    const String folder = String("Images/Characters/") + name + "/";
    const bool plain = IsPlainName(name);
    if (plain)
    {
        for (int i = 0; i < 6; ++i)
            c.images[i] = services.LoadImage(folder + kFiles[i], "CHARACTERS", true);
        for (int i = 1; i <= 6; ++i)
        {
            c.images[5 + i] = services.LoadImage(
                folder + "Talk" + String(std::to_string(i).c_str()) + ".png", "CHARACTERS", true);
            // Holds the highest number found, not how many there are: with only Talk1 and Talk3 it
            // is 3 and slot 7 stays null.
            if (c.images[5 + i] != nullptr)
                c.talkCount = i;
        }
    }
    // The character is added even without a portrait of its own, so the failed search is not
    // repeated each time the name is used.
    if (c.images[0] == nullptr)
    {
        LogPrintf("No image found for character '%s'", name);
        c.images[0] = services.LoadImage("Images/Characters/Unknown.png", "CHARACTERS", true);
    }
    c.blinkTimer = RandomFloat(0.5f, 5.0f);
    characters.push_back(c);
    return &characters.back();
}

// Makes a character visible; OnUpdate then fades it in. A slotY other than 0 is taken as given,
// which is how ReadDump puts saved characters back. With 0 the character goes to the bottom slot,
// and the loop below settles a clash with another one on the same side.
void DialogManager::ShowCharacter(const String& name, int slotY, bool right)
{
    DialogCharacter* c = GetCharacter(name);
    if (c == nullptr)
        return;
    c->right = right;
    c->visible = true;
    if (slotY != 0)
    {
        c->slotY = slotY;
        return;
    }
    c->slotY = Balance::DialogPortretBottomY;
    for (DialogCharacter& a : characters)
    {
        // Hero and Rainbow are not moved by this loop, so the other character gives way: if Hero
        // and a second one share the bottom right, the second goes up. Between two ordinary
        // characters the one earlier in the list moves, which can be the one already on screen.
        if (!a.visible || EqualNoCase(a.name, "Hero") || EqualNoCase(a.name, "Rainbow"))
            continue;
        for (const DialogCharacter& b : characters)
            if (&b != &a && b.visible && b.right == a.right && b.slotY == a.slotY)
            {
                a.slotY = Balance::DialogPortretUpperY;
                break;
            }
    }
}

// Only marks the character as hidden; the portrait fades out in OnUpdate. If it was speaking, its
// wait ends too, so the bubble closes and the queue can go on.
void DialogManager::HideCharacter(const String& name)
{
    DialogCharacter* c = FindCharacter(name);
    if (c == nullptr)
        return;
    c->visible = false;
    if (IsSpeaking(name))
        EndWait();
}

// Clearing the speaker takes the bubble off at once, because OnDraw needs one. The queue is kept,
// but NextLine drops lines whose characters are still hidden when their turn comes.
void DialogManager::HideAll()
{
    for (DialogCharacter& c : characters)
        c.visible = false;
    EndWait();
    speaker.Clear();
}

bool DialogManager::IsCharacterShown(const String& name) const
{
    const DialogCharacter* c = FindCharacter(name);
    return c != nullptr && c->visible;
}

bool DialogManager::IsSpeaking(const String& name) const
{
    return !speaker.IsEmpty() && EqualNoCase(speaker, name);
}

// Only stores the line. Its character must be visible by the time NextLine reaches it, or the line
// is dropped unseen.
void DialogManager::QueueDialog(const String& character, const WString& text,
                                const String& conditionText, bool waitingDots)
{
    queue.push_back({character, text, conditionText, waitingDots});
}

void DialogManager::QueueClickDialog(const String& character, const WString& text)
{
    // ParseDialogCondition reads the empty condition as Click.
    QueueDialog(character, text, String(), false);
}

// Holds one waiting hint: a second call before OnUpdate has picked up the first replaces it. A
// hint already on screen is not cut short; the new one follows once it has faded out.
void DialogManager::ShowHint(const String& character, const WString& text)
{
    hintCharacter = character;
    hintText = text;
}

// Returns true when the current line was waiting for this very step. The event handlers ignore
// case, but here the name is matched with Compare.
bool DialogManager::OnTutorialStep(const String& name)
{
    if (kind == DialogConditionKind::TutorialHO && argument.Compare(name) == 0)
    {
        EndWait();
        return true;
    }
    return false;
}

// Ends the wait but keeps the speaker and the laid-out text, so the bubble can still be drawn
// while OnUpdate shrinks it. For a line that waited for something other than a click, kind goes
// back to Click and the level's condition is given up, so a repeat of the same event finds nothing
// to match.
void DialogManager::EndWait()
{
    waiting = false;
    if (kind == DialogConditionKind::Click)
        return;
    kind = DialogConditionKind::Click;
    argument.Clear();
    if (condition != nullptr && level != nullptr)
        level->RemoveEventCondition(condition);
    condition = nullptr;
}

void DialogManager::OnMouseDown(float x, float y, int button)
{
    (void)x;
    (void)y;
    (void)button;
    // A click counts only once the bubble is practically open, so quick clicking cannot run
    // through lines before they appear. While the bubble closes waiting is false, so a second
    // click does nothing.
    if (waiting && bubble >= 0.99f && kind == DialogConditionKind::Click)
    {
        EndWait();
        services.PlaySound("Sounds/Click");
    }
}

// There is no check of waiting, because kind differs from Click only while a line waits. An event
// that comes before the bubble is fully open counts as well.
void DialogManager::OnConstructionEvent(int event, const String& entityName, const String& typeName)
{
    int wanted = -1;
    switch (kind)
    {
    case DialogConditionKind::ToolActivated:
        wanted = 0;
        break;
    case DialogConditionKind::Placed:
        wanted = 1;
        break;
    case DialogConditionKind::Constructed:
        wanted = 3;
        break;
    case DialogConditionKind::Selected:
        wanted = 12;
        break;
    default:
        return;
    }
    if (event != wanted)
        return;
    // The argument can name the entity or its type, or be "Any" to accept whichever comes first.
    if (EqualNoCase(argument, "Any") || EqualNoCase(argument, entityName) ||
        EqualNoCase(argument, typeName))
        EndWait();
}

void DialogManager::OnGoalEvent(int event, const String& goalId)
{
    if (kind == DialogConditionKind::GoalCompleted && event == 0 && EqualNoCase(argument, goalId))
        EndWait();
}

// Builds the list of mouth frames and durations that OnUpdate plays, and returns the emotion or
// -1. A leading smiley is cut out of the text, so this has to run before LayoutBubble: ":)Hello"
// gives emotion 2, drawn from Smile.png, and leaves "Hello".
int DialogManager::PrepareTalk(WString& text, int talkCount)
{
    talk.clear();
    talk.push_back({-1, 0.3f});
    if (text.size() < 2)
        return -1;
    int emotion = -1;
    if (text[0] == u':')
    {
        switch (text[1])
        {
        case u')':
            emotion = 2;
            break;
        case u'(':
            emotion = 0;
            break;
        case u'D':
            emotion = 1;
            break;
        case u'0':
        case u'O':
            emotion = 3;
            break;
        // An unknown pair such as ":x" stays in the text and is shown.
        default:
            break;
        }
    }
    if (emotion >= 0)
    {
        text.erase(0, 2);
        talk.push_back({-1, Balance::PortretEmotionDuration});
    }
    int letters = 0;
    for (char16_t ch : text)
    {
        if (ch == u' ')
        {
            // A space adds a pause and then mouth frames for a share of the letters counted since
            // the last space, rounded up. If the share were 0.5, five letters would give ceil(2.5)
            // = 3 frames.
            talk.push_back({-1, Balance::PortretSpaceDuration});
            const int n = static_cast<int>(
                std::ceil(static_cast<float>(letters) * Balance::PortretLettersPercent));
            // For a character without talk images letters stays 0, so this loop does not run and
            // RandomInt is not called with 0.
            for (int i = 0; i < n; ++i)
                talk.push_back({5 + RandomInt(talkCount), Balance::PortretLetterDuration});
            letters = 0;
        }
        else if (talkCount > 0)
            ++letters;
    }
    // The negative duration stops playback in OnUpdate, and frame -1 leaves the mouth at rest.
    talk.push_back({-1, -1.0f});
    return emotion;
}

// Breaks the text into lines and stores them as coloured pieces centred in the given field, with #
// switching the highlight on and off. "Buy #a barn# now" becomes "Buy a barn now" with marks at 4
// and 10, which gives the pieces "Buy ", "a barn" and " now", the middle one in kHighlight.
void DialogManager::LayoutBubble(const WString& text, int width, int height)
{
    bubbleLines.clear();
    WString plain;
    std::vector<size_t> marks;
    for (char16_t ch : text)
    {
        if (ch == u'#')
            marks.push_back(plain.size());
        else
            plain.push_back(ch);
    }
    // A last # without a partner is ignored; otherwise it would highlight all the text after it.
    if (marks.size() % 2 == 1)
        marks.pop_back();
    Font* font = services.GetFont(kFont);
    // Without the font there are no pieces and OnDraw leaves the bubble out, yet the line still
    // waits for its condition.
    if (font == nullptr)
        return;
    Array<TextLine> lines;
    const int n = BreakTextLines(plain, *font, width, lines);
    const int h = font->height;
    const int y0 = static_cast<int>(static_cast<float>(height - n * h) / 2.0f);
    for (int j = 0; j < n; ++j)
    {
        const TextLine& line = lines[j];
        // line.start points into plain, so plain must stay unchanged while the lines are in use.
        const size_t begin = static_cast<size_t>(line.start - plain.c_str());
        const size_t end = begin + static_cast<size_t>(line.length);
        const float lineX = std::floor(static_cast<float>(width) / 2.0f - line.width / 2.0f);
        const float y = static_cast<float>((h + font->vspacing) * j + y0);
        // Cut the line at every mark inside it; the marks passed so far tell
        // whether a piece is highlighted.
        std::vector<size_t> cuts{begin};
        for (size_t m : marks)
            if (m > begin && m < end)
                cuts.push_back(m);
        cuts.push_back(end);
        float x = lineX;
        for (size_t k = 0; k + 1 < cuts.size(); ++k)
        {
            const size_t from = cuts[k];
            const size_t to = cuts[k + 1];
            // An odd number of marks up to the piece's start means it lies inside a highlight.
            // Counting from the start of the text, not of the line, carries a highlight across a
            // line break.
            const size_t passed = static_cast<size_t>(
                std::count_if(marks.begin(), marks.end(), [&](size_t m) { return m <= from; }));
            BubbleLine piece;
            piece.x = x;
            piece.y = y;
            piece.color = passed % 2 == 1 ? kHighlight : kNormal;
            piece.text = plain.substr(from, to - from);
            if (!piece.text.empty())
                bubbleLines.push_back(piece);
            for (size_t i = from; i < to; ++i)
                x += static_cast<float>(font->GetCharAdvance(plain[i]));
        }
    }
}

// Puts the previous speaker's face back at rest, then starts the first queued line whose character
// is visible. If none is left, the current line is cleared and the speaker stays empty.
void DialogManager::NextLine()
{
    if (!speaker.IsEmpty())
        if (DialogCharacter* c = FindCharacter(speaker))
        {
            if (level != nullptr)
                level->ShowNpcPopup(c->name, 0);
            c->talkFrame = -1;
            c->emotion = -1;
        }
    while (!queue.empty())
    {
        current = queue.front();
        // Copied before PrepareTalk cuts the smiley out, so a saved line still has its emotion
        // when it is restored.
        currentAsQueued = current;
        queue.erase(queue.begin());
        DialogCharacter* c = FindCharacter(current.character);
        if (c == nullptr || !c->visible)
            continue; // the character was never shown or is hidden: dropped
        c->emotion = PrepareTalk(current.text, c->talkCount);
        c->talkFrame = -1;
        LayoutBubble(current.text, 330, 115);
        waiting = true;
        services.PlaySound("Sounds/speechAppear");
        if (level != nullptr)
            level->ShowNpcPopup(c->name, 8);
        speaker = current.character;
        kind = ParseDialogCondition(current.condition, argument);
        if (kind == DialogConditionKind::Trigger)
        {
            condition = level != nullptr ? level->CreateEventCondition(argument) : nullptr;
            // Without a condition object nothing could ever end the wait, so the line falls back
            // to a click.
            if (condition == nullptr)
            {
                kind = DialogConditionKind::Click;
                argument.Clear();
            }
        }
        // Click lines catch the mouse. The other kinds let it through, because the player has to
        // act in the level to end them.
        SetHitTestable(kind == DialogConditionKind::Click);
        if (level != nullptr)
            level->DropDraggedEntity();
        return;
    }
    speaker.Clear();
    kind = DialogConditionKind::Click;
    current = DialogLine();
    currentAsQueued = DialogLine();
    argument.Clear();
}

// A count of 0 is the whole block, as ReadDump stops there; visible characters are therefore saved
// only together with lines. Otherwise the count includes the current line, so one on show and two
// queued write 3. The order of the fields must match ReadDump.
void DialogManager::WriteDump(GameStateDump& dump, bool hiddenObjectScreenActive) const
{
    const bool hasCurrent = !speaker.IsEmpty();
    if (hiddenObjectScreenActive || (!hasCurrent && queue.empty()))
    {
        dump.WriteInt(int32_t(0));
        return;
    }
    dump.WriteInt(static_cast<int32_t>(queue.size() + 1));
    // With no line current (none has come up yet, or HideAll ended it) the
    // current line's place holds an empty line, dropped when it comes up
    // after a restore.
    const DialogLine none;
    for (size_t i = 0; i <= queue.size(); ++i)
    {
        const DialogLine& line = i == 0 ? (hasCurrent ? currentAsQueued : none) : queue[i - 1];
        dump.WriteString(line.character)
            .WriteWString(line.text)
            .WriteString(line.condition)
            .WriteByte(line.waitingDots);
    }
    dump.WriteInt(static_cast<int32_t>(characters.size()));
    for (const DialogCharacter& c : characters)
    {
        // For a hidden character this byte is the whole entry, and ReadDump skips it on the same
        // terms.
        dump.WriteByte(c.visible);
        if (c.visible)
            dump.WriteString(c.name).WriteInt(int32_t(c.slotY)).WriteByte(c.right);
    }
}

void DialogManager::ReadDump(GameStateDump& dump)
{
    int32_t count = 0;
    dump.ReadInt(count);
    if (count < 1)
        return;
    // Everything is read before anything is taken, so a short block leaves
    // the manager as it was. Each line ends in a fixed-size byte, so a count
    // larger than the block fails there rather than growing the list.
    std::vector<DialogLine> lines;
    for (int32_t i = 0; i < count; ++i)
    {
        DialogLine line;
        dump.ReadString(line.character)
            .ReadWString(line.text)
            .ReadString(line.condition)
            .ReadByte(line.waitingDots);
        lines.push_back(std::move(line));
    }
    struct Shown
    {
        String name;
        int32_t slotY = 0;
        bool right = false;
    };
    std::vector<Shown> shownCharacters;
    const int32_t characterCount = dump.ReadCount(1);
    for (int32_t i = 0; i < characterCount; ++i)
    {
        bool visible = false;
        dump.ReadByte(visible);
        if (!visible)
            continue;
        Shown c;
        dump.ReadString(c.name).ReadInt(c.slotY).ReadByte(c.right);
        shownCharacters.push_back(std::move(c));
    }
    // The saved current line joins the queue like any other and plays from its start. The
    // characters have to be shown before the next NextLine, which would otherwise drop their
    // lines.
    queue.insert(queue.end(), lines.begin(), lines.end());
    for (const Shown& c : shownCharacters)
        ShowCharacter(c.name, c.slotY, c.right);
}

void DialogManager::OnUpdate(float dt)
{
    clock += dt;
    // When the last line is over, the widget goes on catching the mouse for another 0.3 seconds,
    // so one click too many does not reach what lies below.
    if (!waiting && IsHitTestable() && speaker.IsEmpty() && queue.empty())
    {
        hitTestDelay -= dt;
        if (hitTestDelay <= 0.0f)
        {
            SetHitTestable(false);
            hitTestDelay = 0.3f;
        }
    }
    else
        hitTestDelay = 0.3f;

    // This switch raises both speeds to 20 per second, a full fade in 0.05 seconds, and at the end
    // of the update it also ends click lines without a click.
    const bool skip = settings.IsDeveloperSwitchOn(2);
    const float p = skip ? 20.0f : portraitSpeed;
    const float b = skip ? 20.0f : bubbleSpeed;

    // Hidden portraits fade only when the bubble has closed or another character is visible. A
    // last speaker who is hidden thus stays until the bubble is gone.
    bool fadeHidden = bubble <= 0.0f;
    for (const DialogCharacter& c : characters)
        fadeHidden = fadeHidden || c.visible;
    bool ready = false;
    for (DialogCharacter& c : characters)
    {
        if (c.visible)
        {
            // Tested before alpha is raised, so the bubble starts to open on the update after a
            // visible portrait has become fully opaque.
            if (c.alpha >= 1.0f)
                ready = true;
            c.alpha = std::min(c.alpha + p * dt, 1.0f);
        }
        else if (fadeHidden)
            c.alpha = std::max(c.alpha - p * dt, 0.0f);
    }

    if (waiting)
    {
        if (ready)
            bubble = std::min(bubble + b * dt, 1.0f);
    }
    else
    {
        // With no line waiting this falls below 0 on every update that takes time, so NextLine
        // keeps looking at the queue and nobody has to report a new line.
        bubble -= b * dt;
        if (bubble < 0.0f)
        {
            bubble = 0.0f;
            NextLine();
        }
    }

    if (hintShowing)
    {
        hintAlpha += b * dt;
        // At full strength alpha is pushed past 1 and set back on each update, which keeps this
        // branch counting down the hint's 5 seconds.
        if (hintAlpha > 1.0f)
        {
            hintAlpha = 1.0f;
            hintTimer -= dt;
            if (hintTimer <= 0.0f)
            {
                hintTimer = 0.0f;
                hintShowing = false;
            }
        }
    }
    else
    {
        hintAlpha -= b * dt;
        if (hintAlpha < 0.0f)
        {
            hintAlpha = 0.0f;
            hintPortrait = nullptr;
            // The old hint is fully faded here, so text and picture can be exchanged unseen.
            // Clearing the stored text below makes the new hint appear only once.
            if (hintText.empty())
                hintLabel->SetVisible(false);
            else
            {
                float w = 0.0f;
                if (DialogCharacter* c = GetCharacter(hintCharacter))
                {
                    hintPortrait = c->images[0];
                    if (hintPortrait != nullptr)
                        w = static_cast<float>(hintPortrait->GetWidth());
                }
                hintLabel->SetAlignment(15);
                hintLabel->SetText(hintText);
                // The text is measured at its final width of 300 before the label takes its
                // height. The lower edge then rests at 240: text 60 high is placed at y 180.
                hintLabel->SetSize(300.0f, 100.0f);
                const float textHeight = static_cast<float>(hintLabel->GetTextHeight());
                hintLabel->SetSize(300.0f, textHeight);
                hintLabel->SetPosition(w + 10.0f, 240.0f - textHeight);
                hintShowing = true;
                hintTimer = 5.0f;
                hintLabel->SetVisible(true);
                hintCharacter.Clear();
                hintText.clear();
            }
        }
    }

    // The mouth stops while the level's updates are blocked and at the closing entry with its
    // negative duration. At most one entry ends per update, and time left over is not carried on.
    if (waiting && !speaker.IsEmpty() && !talk.empty() &&
        !(level != nullptr && level->IsUpdateBlocked()) && talk.front().duration >= 0.0f)
    {
        talk.front().duration -= dt;
        if (talk.front().duration <= 0.0f)
        {
            talk.erase(talk.begin());
            DialogCharacter* c = FindCharacter(speaker);
            if (c != nullptr && !talk.empty())
                c->talkFrame = talk.front().frame;
        }
    }

    for (DialogCharacter& c : characters)
    {
        if (!c.visible)
            continue;
        // OnDraw shows closed eyes from 0 down to -0.2, a blink of about 0.2 seconds, before a new
        // pause is drawn at random.
        c.blinkTimer -= dt;
        if (c.blinkTimer < -0.2f)
            c.blinkTimer = RandomFloat(0.5f, 5.0f);
    }

    // Triggers are polled here, while the other events come in through their handlers.
    if (kind == DialogConditionKind::Trigger && condition != nullptr && condition->HasFired())
        EndWait();
    if (skip && waiting && kind == DialogConditionKind::Click && bubble >= 0.99f)
        EndWait();

    hintLabel->SetColor(Color(hintLabel->GetColor(), Alpha(hintAlpha * 255.0f)));
}

void DialogManager::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float W = GetWidth();
    const float side = static_cast<float>(Balance::DialogPortretSideOffset);
    if (hintAlpha >= 1.0f / 255.0f)
    {
        const Rect r = hintLabel->GetRect();
        canvas->DrawImageStretched(nullptr, Color(255, 255, 0, Alpha(hintAlpha * 127.0f)),
                                   r.x - 10.0f, r.y - 10.0f, r.w + 20.0f, r.h + 20.0f);
    }
    for (const DialogCharacter& c : characters)
    {
        Bitmap* portrait = c.images[0];
        if (c.alpha < 1.0f / 255.0f || portrait == nullptr)
            continue;
        const float pw = static_cast<float>(portrait->GetWidth());
        const float x = c.right ? W - side - pw : side;
        // slotY marks the lower edge of the portrait, so pictures of different heights stand on
        // the same line.
        const float y = static_cast<float>(c.slotY - portrait->GetHeight());
        const Color colour(255, 255, 255, Alpha(c.alpha * 255.0f));
        canvas->DrawImageColored(services.GetImage(c.right ? "Images/Characters/FrameRight"
                                                           : "Images/Characters/FrameLeft"),
                                 colour, x, y);
        canvas->DrawImageColored(portrait, colour, x, y);
        // Emotion, mouth and closed eyes are laid over the portrait at the same corner, a later
        // layer covering an earlier one.
        if (c.emotion >= 0 && c.emotion + 1 < 12)
            canvas->DrawImageColored(c.images[c.emotion + 1], colour, x, y);
        if (c.talkFrame >= 0 && c.talkFrame + 1 < 12)
            canvas->DrawImageColored(c.images[c.talkFrame + 1], colour, x, y);
        if (c.blinkTimer <= 0.0f)
            canvas->DrawImageColored(c.images[5], colour, x, y);
    }

    const DialogCharacter* who = speaker.IsEmpty() ? nullptr : FindCharacter(speaker);
    Font* font = services.GetFont(kFont);
    Bitmap* cloud = services.GetImage("Images/Characters/DialogCloud");
    if (bubble > 0.0f && !bubbleLines.empty() && who != nullptr && font != nullptr)
    {
        const uint8_t a = Alpha(bubble * 255.0f);
        // The bubble overshoots as it opens: the scale reaches 1.1 at bubble 0.8 and then turns
        // back, ending at 1.2 - 2 * 0.1 = 1.0.
        float s = 0.7f + 0.5f * bubble;
        if (s > 1.1f)
            s -= 2.0f * (s - 1.1f);
        const float cw = cloud != nullptr ? static_cast<float>(cloud->GetWidth()) : 0.0f;
        const float ch = cloud != nullptr ? static_cast<float>(cloud->GetHeight()) : 0.0f;
        const float pw =
            who->images[0] != nullptr ? static_cast<float>(who->images[0]->GetWidth()) : 0.0f;
        float bx = 0.0f;
        float by = static_cast<float>(who->slotY) - 186.0f;
        canvas->PushState();
        if (who->right)
        {
            bx = W - side - pw - 347.0f;
            // The fixed point lies near the cloud's edge on the portrait's side, so the bubble
            // seems to grow out of the speaker.
            canvas->ScaleAround(s, s, bx + cw - 26.0f, by + 84.0f);
            // The negative width mirrors the cloud, which is why the target starts at its right
            // edge.
            if (cloud != nullptr)
                canvas->DrawImagePartColored(Rect(0.0f, 0.0f, cw, ch), Rect(bx + cw, by, -cw, ch),
                                             cloud, Color(255, 255, 255, a));
            bx += 34.0f;
        }
        else
        {
            bx = side + 167.0f;
            canvas->ScaleAround(s, s, bx + 26.0f, by + 84.0f);
            canvas->DrawImageColored(cloud, Color(255, 255, 255, a), bx, by);
            bx += 70.0f;
        }
        by += 26.0f;
        for (const BubbleLine& line : bubbleLines)
            font->DrawText(canvas, line.text, bx + line.x, by + line.y, Color(line.color, a));
        // The level's clock drives the prompt and the dots; the manager's own is used only without
        // a level.
        const float t = level != nullptr ? level->GetClock() : clock;
        if (kind == DialogConditionKind::Click)
        {
            // At 250 degrees a second the prompt swells and shrinks by 5 percent every 1.44
            // seconds.
            const float degrees = static_cast<float>(static_cast<int>(250.0f * t));
            const float k = 1.0f + 0.05f * std::sin(degrees * std::numbers::pi_v<float> / 180.0f);
            canvas->PushState();
            canvas->ScaleAround(k, k, bx + 165.0f, by + 112.0f);
            font->DrawTextInRect(clickText, Rect(bx, by + 105.0f, 330.0f, 15.0f), canvas,
                                 Color(0, 109, 171, a), 15, 0.0f);
            canvas->PopState();
        }
        if (current.waitingDots)
            if (Bitmap* dot = services.GetImage("Images/Characters/WaitingPoint"))
            {
                const float f = 3.0f * t;
                // The phase runs from 0 to 6 in two seconds, and each dot swells as it passes. At
                // t = 2.5, f is 7.5 and the phase 1.5, so dots 1 and 2 both get k = 1.45.
                const float phase = f - std::floor(f) + static_cast<float>(static_cast<int>(f) % 6);
                for (int j = 0; j < 6; ++j)
                {
                    const float fj = static_cast<float>(j);
                    float k = 1.0f;
                    // The last branch lets dot 0 swell while the phase goes from 5 to 6, so the
                    // pulse passes from the last dot to the first without a jump.
                    if (phase > fj - 1.0f && phase < fj)
                        k = 1.0f + 0.9f * (1.0f - (fj - phase));
                    else if (phase >= fj && phase < fj + 1.0f)
                        k = 1.0f + 0.9f * (1.0f - (phase - fj));
                    else if (j == 0 && phase > 5.0f && phase < 6.0f)
                        k = 1.0f + 0.9f * (1.0f - (6.0f - phase));
                    const float cx = bx + 128.0f + 15.0f * fj;
                    const float cy = by + 112.0f;
                    canvas->PushState();
                    canvas->ScaleAround(k, k, cx, cy);
                    canvas->DrawImageColored(dot, Color(255, 255, 255, a),
                                             cx - static_cast<float>(dot->GetWidth()) / 2.0f,
                                             cy - static_cast<float>(dot->GetHeight()) / 2.0f);
                    canvas->PopState();
                }
            }
        canvas->PopState();
    }

    // OnUpdate clears the picture only after the fade has reached 0, so it fades out together with
    // its text.
    if (hintAlpha >= 1.0f / 255.0f && hintPortrait != nullptr)
        canvas->DrawImageColored(
            hintPortrait, Color(255, 255, 255, Alpha(hintAlpha * 255.0f)), side,
            static_cast<float>(Balance::DialogPortretBottomY - hintPortrait->GetHeight()));
}

// The delete stands where the full class is known, so that the destructor runs and takes the
// widget out of its parent.
void LevelWidgetDeleter::operator()(DialogManager* widget) const
{
    delete widget;
}

LevelWidget<DialogManager> MakeLevelDialogManager(GameServices& services,
                                                  const GameSettings& settings, DialogLevel* level)
{
    return LevelWidget<DialogManager>(new DialogManager(services, settings, level));
}

// The conversion to the base class needs the full definition of DialogManager, which callers of
// this function can do without.
DialogManagerLink& LinkOf(DialogManager& manager)
{
    return manager;
}
