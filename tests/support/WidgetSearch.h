#pragma once
// Finds widgets where the player sees them: in the widget tree. A test that
// asks an object for its effect only learns that the object made one; a
// search from the widget that draws it shows that the effect hangs where it
// is drawn, which is what the player sees.
#include "framework/gui/ButtonBase.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetContainer.h"

#include <cstdint>
#include <vector>

namespace widget_search_detail
{

template <class T, class Accept>
void Collect(const WidgetContainer& container, const Accept& accept, std::vector<T*>& found)
{
    for (Widget* child : container.GetChildren())
    {
        if (auto* match = dynamic_cast<T*>(child); match != nullptr && accept(*match))
            found.push_back(match);
        Collect<T>(*child, accept, found);
    }
}

template <class T>
T* FirstShown(const WidgetContainer& container)
{
    for (Widget* child : container.GetChildren())
    {
        if (!child->IsVisible())
            continue;
        if (auto* match = dynamic_cast<T*>(child))
            return match;
        if (T* below = FirstShown<T>(*child))
            return below;
    }
    return nullptr;
}

} // namespace widget_search_detail

// Every widget of the dynamic type T below root (root itself left out) that
// accept takes, depth first in drawing order; none for a null root.
template <class T, class Accept>
std::vector<T*> FindInTree(const WidgetContainer* root, const Accept& accept)
{
    std::vector<T*> found;
    if (root != nullptr)
        widget_search_detail::Collect<T>(*root, accept, found);
    return found;
}

// Every widget of the dynamic type T below root, depth first in drawing order.
template <class T>
std::vector<T*> FindInTree(const WidgetContainer* root)
{
    return FindInTree<T>(root, [](const T&) { return true; });
}

// The widget of the dynamic type T that the player sees below root: the
// first in drawing order that hangs in the tree, visible under visible
// parents; null when none does (a dialog made but not shown yet, or gone).
template <class T>
T* FindShown(const WidgetContainer* root)
{
    return root != nullptr ? widget_search_detail::FirstShown<T>(*root) : nullptr;
}

// The button of the dynamic type T with the id below root, the first in
// drawing order; null when none hangs in the tree.
template <class T>
T* FindButton(const WidgetContainer* root, int32_t id)
{
    const std::vector<T*> found =
        FindInTree<T>(root, [id](const T& button) { return button.GetId() == id; });
    return found.empty() ? nullptr : found.front();
}

// The first widget of the dynamic type T below root, shown or not; null when
// none hangs in the tree.
template <class T>
T* FindFirst(const WidgetContainer* root)
{
    const std::vector<T*> found = FindInTree<T>(root);
    return found.empty() ? nullptr : found.front();
}

// The children of root of the dynamic type T, in drawing order, not looking
// further down; none for a null root.
template <class T>
std::vector<T*> FindChildren(const WidgetContainer* root)
{
    std::vector<T*> found;
    if (root != nullptr)
        for (Widget* child : root->GetChildren())
            if (auto* match = dynamic_cast<T*>(child))
                found.push_back(match);
    return found;
}

// The child of root of the dynamic type T at the index among those children,
// in drawing order; null when there are not that many.
template <class T>
T* FindChild(const WidgetContainer* root, int index)
{
    const std::vector<T*> found = FindChildren<T>(root);
    return index >= 0 && index < static_cast<int>(found.size()) ? found[size_t(index)] : nullptr;
}

// How many children of root are of the dynamic type T.
template <class T>
int CountChildren(const WidgetContainer* root)
{
    return static_cast<int>(FindChildren<T>(root).size());
}
