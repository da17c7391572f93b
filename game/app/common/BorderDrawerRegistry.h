#pragma once
// The application's list of letterbox drawers, as the screens, fades and
// dialogs that decorate the bars see it: they add themselves while they are
// shown and take themselves out when they leave the tree. The game
// application implements it beside GameAppBase; the screens find it by
// asking the one application object whether it offers this interface, so a
// bare GameAppBase (tools, tests of other parts) simply has no list.
class BorderDrawer;
class GameAppBase;

class BorderDrawerRegistry
{
public:
    virtual ~BorderDrawerRegistry() = default;
    // Appends the drawer; drawers are called in the order they were added.
    virtual void AddBorderDrawer(BorderDrawer* drawer) = 0;
    // Takes every entry of the drawer out; one not in the list is ignored.
    virtual void RemoveBorderDrawer(BorderDrawer* drawer) = 0;
};

// The registry of the application, or null when it has none.
BorderDrawerRegistry* FindBorderDrawerRegistry(GameAppBase* app);
