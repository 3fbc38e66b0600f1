// Own and inherited colours down a container tree.
#include "GuiFixture.h"

using gui::Component;
using gui::Container;
using gui::GuiColor;

namespace
{
// EXPECT_FLOAT_EQ accepts a difference of a few units in the last place, so products and sums
// worked out in float still match the literals. The label is needed because a failure reports a
// line in this helper, which is the same for each caller.
void ExpectColor(const GuiColor& actual, const GuiColor& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}
} // namespace

using ComponentColorTest = GuiTest;

TEST_F(ComponentColorTest, EffectiveColorsCombineWithTheParents)
{
    Container root(nullptr, gui::GuiTypeContainer);
    Component child(&root, gui::GuiTypePicture);
    child.SetColors({0.5f, 0.5f, 1.0f, 1.0f}, {0.25f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.5f});
    // The root is coloured after the child, so the values below also show that a change at the
    // parent reaches an inheriting child. Red is 0.5 * 0.5 = 0.25 and alpha is 1.0 * 0.5 = 0.5.
    root.SetColors({0.5f, 1.0f, 1.0f, 0.5f}, {0.9f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 1.0f});

    ExpectColor(child.effectiveColor, {0.25f, 0.5f, 1.0f, 0.5f}, "multiplied");
    // Additive colours sum instead of multiplying: 0.25 + 0.9 = 1.15. The clamp to 1 applies to
    // own colours, not to this sum.
    ExpectColor(child.effectiveAddColor, {1.15f, 0.0f, 0.0f, 0.0f}, "added, not clamped");
    ExpectColor(child.effectiveBackgroundColor, {0.25f, 0.5f, 0.5f, 0.5f}, "background multiplied");

    child.inheritsBackgroundColor = false;
    child.UpdateInheritedColor();
    ExpectColor(child.effectiveBackgroundColor, {0.5f, 0.5f, 0.5f, 0.5f}, "own background");

    // Own colours are clamped to 0..1.
    child.SetColor(1.7f, -0.2f, 0.5f, 2.0f, true);
    ExpectColor(child.ownColor, {1.0f, 0.0f, 0.5f, 1.0f}, "clamped");
    child.SetColors({2.0f, 2.0f, 2.0f, 2.0f}, {-1.0f, 3.0f, 0.5f, 0.0f}, {-1.0f, -1.0f, -1.0f, -1.0f});
    ExpectColor(child.ownAddColor, {0.0f, 1.0f, 0.5f, 0.0f}, "additive clamped");
    ExpectColor(child.ownBackgroundColor, {0.0f, 0.0f, 0.0f, 0.0f}, "background clamped");
}

TEST_F(ComponentColorTest, AChildThatDoesNotInheritKeepsItsColorsUntilItRefreshes)
{
    Container root(nullptr, gui::GuiTypeContainer);
    Component child(&root, gui::GuiTypePicture);
    child.inheritsColor = false;
    child.SetColor(0.5f, 0.5f, 0.5f, 1.0f, true);
    root.SetColor(0.5f, 0.5f, 0.5f, 0.5f, true);
    ExpectColor(child.effectiveColor, {0.5f, 0.5f, 0.5f, 1.0f}, "kept");

    // Its own refresh still multiplies by the parent's current colour.
    child.UpdateInheritedColor();
    // The inherits flag decides whether the parent's change is passed on, not how a refresh
    // computes: 0.5 * 0.5 = 0.25, and alpha 1.0 * 0.5 = 0.5.
    ExpectColor(child.effectiveColor, {0.25f, 0.25f, 0.25f, 0.5f}, "refreshed");

    // A grandchild behind it is not reached by the parent's change either.
    Container middle(&root, gui::GuiTypeContainer);
    Component grandchild(&middle, gui::GuiTypePicture);
    middle.inheritsColor = false;
    root.SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    ExpectColor(grandchild.effectiveColor, {1.0f, 1.0f, 1.0f, 1.0f}, "never refreshed");
    middle.UpdateInheritedColor();
    ExpectColor(grandchild.effectiveColor, {1.0f, 1.0f, 1.0f, 1.0f}, "refreshed through the middle");
}
