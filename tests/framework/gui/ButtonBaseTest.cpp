/*
 * Checks which events a ButtonBase reports to its listener, and in what order, for presses,
 * releases, leaves and disabling. Most tests call the button's mouse handlers directly, while one
 * routes the mouse through a WidgetManager to cover moving out of the button. ListenerLog turns
 * each callback into a line of text, so a whole sequence is compared in one go.
 */
#include "GuiTestSupport.h"

#include "framework/gui/ButtonBase.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

// Logs both forms of every event, so the order id-form-first shows.
struct ListenerLog : ButtonListener
{
    void OnButtonClicked(ButtonBase* b) override { Add("clicked", b); }
    void OnButtonClicked(int32_t id) override { Add("clicked", id); }
    void OnDisabledButtonClicked(ButtonBase* b) override { Add("disabled", b); }
    void OnDisabledButtonClicked(int32_t id) override { Add("disabled", id); }
    void OnButtonPressed(ButtonBase* b) override { Add("pressed", b); }
    void OnButtonPressed(int32_t id) override { Add("pressed", id); }
    void OnButtonReleased(ButtonBase* b) override { Add("released", b); }
    void OnButtonReleased(int32_t id) override { Add("released", id); }

    // The pointer form reads the id from the button, so it needs a non-null one; the argument type
    // alone picks the overload.
    void Add(const char* what, ButtonBase* b)
    {
        log.push_back(std::string(what) + " button " + std::to_string(b->GetId()));
    }
    void Add(const char* what, int32_t id)
    {
        log.push_back(std::string(what) + " id " + std::to_string(id));
    }
    Log log;
};

// One input to the button. The digit is the mouse button: 1 left, 2 right, 3 middle.
enum Step
{
    Down1,
    Up1,
    Down2,
    Up2,
    Down3,
    Up3,
    Leave,
    Disable,
    Enable,
};

// expected is the full log after all the steps, so an extra event fails a case as surely as a
// missing one.
struct ButtonCase
{
    const char* name;
    std::vector<Step> steps;
    Log expected;
};

TEST(ButtonBaseTest, EventSequences)
{
    // A click reports pressed, then clicked, then released. Disabling in mid-press drops the
    // press: after Down1, Disable, Up1, Enable, Up1 the log still holds just the two pressed
    // lines, so enabling again does not revive it.
    const ButtonCase cases[] = {
        {"click",
         {Down1, Up1},
         {"pressed id 7", "pressed button 7", "clicked id 7", "clicked button 7", "released id 7",
          "released button 7"}},
        {"press, leave, release",
         {Down1, Leave, Up1},
         {"pressed id 7", "pressed button 7", "released id 7", "released button 7"}},
        {"leave while idle", {Leave}, {}},
        {"release without a press", {Up1}, {}},
        {"right and middle buttons", {Down2, Up2, Down3, Up3}, {}},
        {"right release of a left press", {Down1, Up2}, {"pressed id 7", "pressed button 7"}},
        {"disabled press", {Disable, Down1, Up1}, {"disabled id 7", "disabled button 7"}},
        {"disabled right press", {Disable, Down2}, {}},
        {"disabled while pressed",
         {Down1, Disable, Up1, Enable, Up1},
         {"pressed id 7", "pressed button 7"}},
        {"disabled while pressed, then leave",
         {Down1, Disable, Leave},
         {"pressed id 7", "pressed button 7"}},
        {"two clicks",
         {Down1, Up1, Down1, Up1},
         {"pressed id 7", "pressed button 7", "clicked id 7", "clicked button 7", "released id 7",
          "released button 7", "pressed id 7", "pressed button 7", "clicked id 7",
          "clicked button 7", "released id 7", "released button 7"}},
    };
    for (const ButtonCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Both are made anew for each case, so no pressed or disabled state carries over. The
        // listener comes first so that it outlives the button that reports to it.
        ListenerLog listener;
        ButtonBase button(7, &listener);
        for (Step step : test.steps)
            switch (step)
            {
            case Down1:
                button.OnMouseDown(1, 1, 1);
                break;
            case Up1:
                button.OnMouseUp(1, 1, 1);
                break;
            case Down2:
                button.OnMouseDown(1, 1, 2);
                break;
            case Up2:
                button.OnMouseUp(1, 1, 2);
                break;
            case Down3:
                button.OnMouseDown(1, 1, 3);
                break;
            case Up3:
                button.OnMouseUp(1, 1, 3);
                break;
            case Leave:
                button.OnMouseLeave();
                break;
            case Disable:
                button.SetDisabled(true);
                break;
            case Enable:
                button.SetDisabled(false);
                break;
            }
        EXPECT_EQ(listener.log, test.expected);
        // Applies just to cases that end with a left release. back() needs at least one step in
        // each case.
        EXPECT_FALSE(button.IsPressed() && test.steps.back() == Up1);
    }
}

TEST(ButtonBaseTest, ThroughTheManagerMovingOutCancelsTheClick)
{
    ListenerLog listener;
    WidgetManager manager(nullptr);
    manager.SetRect(Rect(0, 0, 1024, 768));
    // Declared after the manager so that it is destroyed first; the manager deletes widgets still
    // in its tree, and this one is on the stack.
    ButtonBase button(3, &listener);
    // Covers x 100 to 150 and y 100 to 120, so (110, 110) and (120, 105) hit it and (300, 300)
    // misses.
    button.SetRect(100, 100, 50, 20);
    manager.AddChild(&button);
    manager.OnMouseMove(110, 110);
    manager.Update(0.01f);
    manager.OnMouseDown(110, 110, 1);
    EXPECT_TRUE(button.IsPressed());
    manager.OnMouseMove(300, 300);
    manager.Update(0.01f);
    manager.OnMouseUp(300, 300, 1);
    EXPECT_EQ(listener.log,
              (Log{"pressed id 3", "pressed button 3", "released id 3", "released button 3"}));

    listener.log.clear();
    manager.OnMouseMove(120, 105);
    manager.Update(0.01f);
    manager.OnMouseDown(120, 105, 1);
    manager.OnMouseUp(120, 105, 1);
    EXPECT_EQ(Only(listener.log, "clicked"), (Log{"clicked id 3", "clicked button 3"}));
}

TEST(ButtonBaseTest, WithoutAListenerNothingIsReported)
{
    ButtonBase button(1, nullptr);
    button.OnMouseDown(0, 0, 1);
    button.OnMouseLeave();
    button.OnMouseDown(0, 0, 1);
    button.OnMouseUp(0, 0, 1);
    button.SetDisabled(true);
    button.OnMouseDown(0, 0, 1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(button.GetType(), &ButtonBase::typeDescriptor);
}

// A subclass adds to the click (a toggle) without losing the report.
TEST(ButtonBaseTest, SubclassesExtendTheClick)
{
    struct Toggle : ButtonBase
    {
        using ButtonBase::ButtonBase;
        void OnClick() override
        {
            // Flips before the base call, which is what reports the click, so a listener would
            // already see the new state.
            on = !on;
            ButtonBase::OnClick();
        }
        bool on = false;
    };
    ListenerLog listener;
    Toggle toggle(9, &listener);
    toggle.OnMouseDown(0, 0, 1);
    toggle.OnMouseUp(0, 0, 1);
    EXPECT_TRUE(toggle.on);
    EXPECT_EQ(Only(listener.log, "clicked"), (Log{"clicked id 9", "clicked button 9"}));
}

} // namespace
