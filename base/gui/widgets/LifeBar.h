#pragma once
// A value between 0 and 1 shown as two pictures: a full-length picture and a fill picture whose
// length and texture section shrink with the value, growing from one side (0 left, 1 top,
// 2 right, 3 bottom). Optionally its tool tip states the value in per cent.
#include "base/gui/components/Container.h"

#include <cstdint>

namespace gui
{
class Picture;

class LifeBar : public Container
{
public:
    static constexpr std::int32_t kFromLeft = 0;
    static constexpr std::int32_t kFromTop = 1;
    static constexpr std::int32_t kFromRight = 2;
    static constexpr std::int32_t kFromBottom = 3;

    LifeBar() : LifeBar(nullptr, false) {}
    // Takes the parent's layout name when it has one; no tool tip at first.
    LifeBar(Container* parentContainer, bool showsValueToolTip);

    // The component's operation, then the full size becomes the new size and the bars follow.
    void SetPixelSize(std::int32_t width, std::int32_t height, bool update) override;

    // A parentless bar with this one's rectangle, growth side and keep-relative-size flag,
    // clones of both pictures and the value tool tip.
    virtual LifeBar* Clone() const;

    // Each picture moves into the bar (at the back of its children unless already one) and takes
    // the bar's alpha sensitivity; null is ignored. The full picture also becomes visible and
    // gives the full size and the texture section.
    void SetFillPicture(Picture* picture);
    void SetFullPicture(Picture* picture);
    // Sizes, places and crops both pictures for the fractions; nothing until both are set.
    void UpdateBars();
    // The tool tip becomes the "global" label "lifebarred" (with a full picture) or
    // "lifebargreen" (with only a fill picture) with the value in whole per cent.
    void UpdateToolTip();
    // Stores the fraction clamped to 0..1 (not a number: 0), then the bars and, when the bar
    // shows its value, the tool tip.
    void SetFillFraction(float fraction);

    float fillFraction = 1.0f;
    float secondFraction = 1.0f;
    Picture* fillPicture = nullptr;
    Picture* fullPicture = nullptr;
    bool picturesSet = false;
    bool valueToolTip = false;
    std::int32_t fullWidth = 1;
    std::int32_t fullHeight = 1;
    std::int32_t sectionLeft = 0;
    std::int32_t sectionTop = 0;
    std::int32_t sectionRight = 0;
    std::int32_t sectionBottom = 0;
    std::int32_t sectionWidth = 0;
    std::int32_t sectionHeight = 0;
    std::int32_t growthSide = kFromLeft;
    bool alphaSensitive = true;

private:
    void Adopt(Picture* picture);
    // Places one picture showing the fraction of the full size and of the texture section.
    void LayOut(Picture* picture, float fraction);
};
} // namespace gui
