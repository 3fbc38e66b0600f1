// Container input: the container is offered an event first, then its children front to back; a
// child that takes the event makes the following ones see it handled.
#include "base/gui/components/Container.h"

namespace gui
{
bool Container::MouseMove(std::int32_t x, std::int32_t y, bool handled)
{
    // An invisible container hides the move from its whole subtree. acceptsClicks is not asked
    // here, so a container that refuses clicks still passes moves on.
    if (!visible)
    {
        return false;
    }
    bool result = false;
    if (enabled)
    {
        result = Component::MouseMove(x, y, handled);
        // When the container does not take the move, its children are still called, but they see
        // it as already handled.
        if (!result)
        {
            handled = true;
        }
    }
    else
    {
        // Only the tool tip of a disabled container; its children see the move as taken.
        Component::MouseMove(x, y, handled);
        handled = true;
    }
    // After the walk only locals are used, so the answer of ForEachChild can be ignored even if a
    // child's handler deleted this container. The other input methods rely on the same.
    ForEachChild(
        [&](Component* child)
        {
            if (child->MouseMove(x, y, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::MousePressL(std::int32_t x, std::int32_t y, bool handled)
{
    // Refusing clicks shuts out the children too: they are not told of the press at all.
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    // A press outside the container is one outside its children too.
    bool result = Component::MousePressL(x, y, handled);
    // The container's own success does not mark the press as handled, otherwise no child could
    // take it. For a press inside, with handled false: the container returns true, handled stays
    // false, the first child declines, the second takes it, and the third is called with handled
    // true. A press that arrives handled stays so for all children.
    handled = handled || !result;
    ForEachChild(
        [&](Component* child)
        {
            if (child->MousePressL(x, y, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    bool result = Component::MouseDoubleClickL(x, y, handled);
    // The double click follows the rule of the single press: children can take it only if the
    // container did.
    handled = handled || !result;
    ForEachChild(
        [&](Component* child)
        {
            if (child->MouseDoubleClickL(x, y, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::MousePressR(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    bool result = Component::MousePressR(x, y, handled);
    handled = handled || !result;
    ForEachChild(
        [&](Component* child)
        {
            if (child->MousePressR(x, y, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::MouseDoubleClickR(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    bool result = Component::MouseDoubleClickR(x, y, handled);
    handled = handled || !result;
    ForEachChild(
        [&](Component* child)
        {
            if (child->MouseDoubleClickR(x, y, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::MouseReleaseL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    // Every press ends, wherever the release is; nothing takes a release.
    Component::MouseReleaseL(x, y, handled);
    // The children get the release as handled whatever the container answered, and their answers
    // are dropped. Returning false lets the caller go on offering the release to others.
    ForEachChild([&](Component* child) { child->MouseReleaseL(x, y, true); });
    return false;
}

bool Container::MouseReleaseR(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled || !acceptsClicks)
    {
        return false;
    }
    Component::MouseReleaseR(x, y, handled);
    ForEachChild([&](Component* child) { child->MouseReleaseR(x, y, true); });
    return false;
}

bool Container::MouseWheel(std::int32_t delta, bool handled)
{
    // Unlike a mouse press, an event already handled ends here and reaches no child.
    if (!visible || !enabled || handled)
    {
        return false;
    }
    bool result = false;
    // The container itself has no part in the wheel; the result comes from its children alone.
    // Once one child takes it, the later ones are still called, with handled true, and containers
    // among them return at once.
    ForEachChild(
        [&](Component* child)
        {
            if (child->MouseWheel(delta, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::KeyPressChar(std::uint16_t character, bool handled)
{
    if (!visible || !enabled || handled)
    {
        return false;
    }
    bool result = false;
    // Characters, like key repeats below, go straight to the children without the base class being
    // asked.
    ForEachChild(
        [&](Component* child)
        {
            if (child->KeyPressChar(character, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::KeyRepeat(std::uint16_t key, bool handled)
{
    if (!visible || !enabled || handled)
    {
        return false;
    }
    bool result = false;
    ForEachChild(
        [&](Component* child)
        {
            if (child->KeyRepeat(key, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::KeyPress(std::uint16_t key, bool handled)
{
    if (!visible || !enabled || handled)
    {
        return false;
    }
    // The container acts on the key first, yet its result does not set handled. The children are
    // therefore still offered a key the container took, and both it and a child can respond to one
    // press.
    bool result = Component::KeyPress(key, false);
    ForEachChild(
        [&](Component* child)
        {
            if (child->KeyPress(key, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}

bool Container::KeyRelease(std::uint16_t key, bool handled)
{
    if (!visible || !enabled || handled)
    {
        return false;
    }
    // A key release can be taken, unlike a mouse release: true comes back if the container or a
    // child took it. As with KeyPress, the container's own answer does not keep it from the
    // children.
    bool result = Component::KeyRelease(key, false);
    ForEachChild(
        [&](Component* child)
        {
            if (child->KeyRelease(key, handled))
            {
                result = true;
                handled = true;
            }
        });
    return result;
}
} // namespace gui
