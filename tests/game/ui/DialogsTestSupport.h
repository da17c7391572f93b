#pragma once
// Doubles for the dialog tests: the game's services (the 1024 x 768 widget
// manager the dialogs show themselves in, the letterbox drawer list, the
// settings and the common resources the dialogs draw with, made in code) and
// a host that logs what the dialogs ask of the application, both in call
// order into one log with the sounds.
#include "framework/gui/ButtonListener.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfile.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/NameEditBox.h"
#include "game/ui/DialogHost.h"
#include "game/ui/MessageDialog.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/support/ReadableFont.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialogs_test
{
using namespace gamewidgets_test;

inline std::string Narrow(const WString& w)
{
    std::string s;
    for (char16_t c : w)
        s.push_back(c < 128 ? char(c) : '?');
    return s;
}

inline WString Wide(const std::string& s)
{
    WString w;
    for (char c : s)
        w.push_back(char16_t(static_cast<unsigned char>(c)));
    return w;
}

// A message dialog's buttons where the player finds them: its children while
// it is shown, the confirming one (Ok or Yes) first; null for a button it
// does not show.
inline ImageButton* DialogButton(const MessageDialog& dialog, size_t index)
{
    const std::vector<ImageButton*> buttons = FindChildren<ImageButton>(&dialog);
    return index < buttons.size() ? buttons[index] : nullptr;
}
inline ImageButton* FirstButton(const MessageDialog& dialog)
{
    return DialogButton(dialog, 0);
}
inline ImageButton* SecondButton(const MessageDialog& dialog)
{
    return DialogButton(dialog, 1);
}

// The name entry where the player types: the edit box hanging in the
// dialog while it is shown; null otherwise.
inline NameEditBox* EditBoxOf(const MessageDialog& dialog)
{
    return FindFirst<NameEditBox>(&dialog);
}

// Every font name gives the same test font, one whose drawn text can be read
// back; the images the dialogs draw are registered with sizes of their own
// so their quads can be told apart.
class DialogServices : public FakeServices
{
public:
    explicit DialogServices(Log& log) : FakeServices(log)
    {
        font = &testFont.font;
        musicVolume = 40;
        soundVolume = 70;
        windowed = true;
        levelRunning = true;
        AddImage("Images/Interface/OptionDialog/IlluminateButton", 144, 4 * 41);
        AddImage("Images/Interface/QuestionDialog", 458, 227);
        AddImage("Local/Images/Interface/EnterNameCaption", 200, 30);
        AddImage("Images/Interface/TextBox", 340, 36);
        AddImage("Images/Interface/OptionDialog/Dialog", 400, 380);
        AddImage("Local/Images/Interface/OptionDialog/Caption", 180, 40);
        AddImage("Images/Interface/Profiles/Dialog", 466, 420);
        AddImage("Local/Images/Interface/Profiles/Caption", 170, 42);
        AddImage("Images/Interface/Profiles/Profile_selected", 375, 30);
        AddImage("Images/Interface/Profiles/Profile_over", 375, 31);
        AddImage("Images/Interface/Credits/Dialog", 588, 676);
        AddImage("Local/Images/Interface/Credits/Caption", 160, 44);
    }
    Font* GetFont(const String&) override { return font; }
    ReadableFont testFont;
};

// The application side. Calls are logged as "call argument" lines.
class FakeHost : public DialogHost
{
public:
    explicit FakeHost(Log& log) : log(log) {}

    std::vector<PlayerProfile*> GetProfiles() override
    {
        std::vector<PlayerProfile*> out;
        for (auto& p : profiles)
            out.push_back(p.get());
        return out;
    }
    PlayerProfile* GetActiveProfile() override { return current; }
    PlayerProfile* FindOrCreateProfile(const WString& name, bool& created) override
    {
        log.push_back("FindOrCreateProfile " + Narrow(name));
        std::string wanted = Lower(Narrow(name));
        for (auto& p : profiles)
            if (Lower(Narrow(p->name)) == wanted)
            {
                created = false;
                return p.get();
            }
        created = true;
        return AddProfile(Narrow(name));
    }
    void DeleteProfile(PlayerProfile* profile) override
    {
        log.push_back("DeleteProfile " + Narrow(profile->name));
        if (current == profile)
            current = nullptr;
        profiles.erase(std::remove_if(profiles.begin(), profiles.end(),
                                      [&](const std::unique_ptr<PlayerProfile>& p)
                                      { return p.get() == profile; }),
                       profiles.end());
    }
    void SaveProfiles() override { log.push_back("SavePlayerProfiles"); }
    void SetActiveProfile(PlayerProfile* profile) override
    {
        current = profile;
        log.push_back("SetCurrentProfile " + Narrow(profile ? profile->name : WString()));
    }
    void ReloadMenuLevel(bool releaseOnly) override
    {
        log.push_back(std::string("ReloadMenuLevel ") + (releaseOnly ? "1" : "0"));
        if (onReload)
            onReload(releaseOnly);
    }
    void UpdateWelcomeText() override { log.push_back("UpdateWelcomeText"); }

    void StartLevelTransition(int32_t kind, int32_t argument) override
    {
        log.push_back("StartLevelTransition " + std::to_string(kind) + " " +
                      std::to_string(argument));
    }

    PlayerProfile* AddProfile(const std::string& name)
    {
        profiles.push_back(std::make_unique<PlayerProfile>());
        profiles.back()->name = Wide(name);
        return profiles.back().get();
    }

    static std::string Lower(std::string s)
    {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    Log& log;
    std::vector<std::unique_ptr<PlayerProfile>> profiles;
    PlayerProfile* current = nullptr;
    std::function<void(bool)> onReload;
};

// The texts the dialogs take from the table, for the life of the object.
struct DialogTexts
{
    DialogTexts()
    {
        TextTable::Clear();
        TextTable::Add("Dialog.Ok", u"Ok");
        TextTable::Add("Dialog.Yes", u"Yes");
        TextTable::Add("Dialog.No", u"No");
    }
    ~DialogTexts() { TextTable::Clear(); }
};

// Everything a dialog test needs, in construction order.
struct DialogRig
{
    Log log;
    DialogTexts texts;
    DialogServices services{log};
    FakeHost host{log};
    DrawRig draw;

    WidgetManager& Manager() { return services.widgets; }
    // One frame of the tree.
    void Step(float dt) { Manager().Update(dt); }
    // Frames of dt until `seconds` have passed.
    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds; t += dt)
            Step(dt);
    }
    void Click(int x, int y)
    {
        services.MoveMouse(x, y);
        services.Click(x, y);
    }
    // The log entries from `from` on.
    Log Since(size_t from) const { return Log(log.begin() + long(from), log.end()); }
};

// The dialog of the type T that stands shown in the rig's window, where the
// player meets it; null while none or more than one does.
template <class T>
T* ShownDialog(DialogRig& rig)
{
    const std::vector<T*> shown =
        FindInTree<T>(&rig.Manager(), [](const T& dialog) { return dialog.IsShown(); });
    return shown.size() == 1u ? shown[0] : nullptr;
}

// The middle of a message box's text as the player reads it: the test
// font's quads drawn in the message's light yellow; (-1, -1) while none is
// drawn.
inline Vector2 MessageMiddle(DialogRig& rig, MessageDialog& dialog)
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const DrawnQuad& q : rig.draw.DrawOf(dialog, rig.services.testFont.image.get()))
    {
        if (q.color.red != 246 || q.color.green != 255 || q.color.blue != 183)
            continue;
        left = std::min(left, q.destination.x);
        top = std::min(top, q.destination.y);
        right = std::max(right, q.destination.x + q.destination.w);
        bottom = std::max(bottom, q.destination.y + q.destination.h);
    }
    if (right < left)
        return Vector2(-1.0f, -1.0f);
    return Vector2((left + right) / 2.0f, (top + bottom) / 2.0f);
}

// The caption a button shows, as the player reads it: the text it draws in
// the dialogs' font.
inline std::string ShownCaption(DialogRig& rig, ImageButton& button)
{
    std::vector<ReadableFont::DrawnGlyph> glyphs;
    for (const DrawnQuad& q : rig.draw.DrawOf(button, rig.services.testFont.image.get()))
        glyphs.push_back({q.destination.x, q.destination.y, q.source.x, q.source.y});
    return ReadableFont::Read(glyphs);
}

// Logs "click <id>" for every by-id click, into the rig's log.
class ClickLog : public ButtonListener
{
public:
    explicit ClickLog(Log& log) : log(log) {}
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override { log.push_back("click " + std::to_string(id)); }
    Log& log;
};

// A widget under the dialogs that logs the clicks that reach it.
class Backdrop : public Widget
{
public:
    explicit Backdrop(Log& log) : log(log) { SetSize(1024, 768); }
    void OnMouseDown(float, float, int) override { log.push_back("backdrop"); }
    Log& log;
};

} // namespace dialogs_test
