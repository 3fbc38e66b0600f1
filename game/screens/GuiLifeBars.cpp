/*
 * Builds life bars from a frame and a fill picture and sets how full they are. The public creators
 * differ in where the pictures come from: a named child, the caller, or a graphic entry. They
 * check their input and meet in BuildLifeBar, and a null answer means no bar was made.
 */
#include "game/screens/GuiLifeBars.h"

#include "base/gui/components/Container.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/LifeBar.h"
#include "game/screens/GuiGraphicPictures.h"

#include <algorithm>

namespace
{
// The frame must not be null, as the bar takes its rectangle from it; the fill may be null. Both
// pictures and the growth side are set before UpdateBars, which works from them.
gui::LifeBar* BuildLifeBar(gui::Container* container, gui::Picture* frame, gui::Picture* fill, bool alphaSensitive,
                           std::int32_t style, std::int32_t direction)
{
    auto* bar = new gui::LifeBar(container, style != 0);
    bar->SetRectFrom(frame, true);
    bar->StoreRelRect(false);
    bar->alphaSensitive = alphaSensitive;
    bar->growthSide = direction;
    bar->SetFullPicture(frame);
    bar->SetFillPicture(fill);
    bar->UpdateBars();
    return bar;
}
} // namespace

gui::LifeBar* GuiCreateLifeBar(gui::Container* container, gui::Picture* frame, const std::wstring& fillName,
                               bool alphaSensitive, std::int32_t style)
{
    if (!container || !frame)
    {
        return nullptr;
    }
    // A missing child, or one that is not a picture, gives a null fill, and the bar is still
    // built.
    auto* fill = dynamic_cast<gui::Picture*>(container->FindChild(fillName, gui::GuiTypePicture, true, true));
    return BuildLifeBar(container, frame, fill, alphaSensitive, style, gui::LifeBar::kFromLeft);
}

gui::LifeBar* GuiCreateLifeBarFrom(gui::Picture* frame, gui::Container* container, gui::Picture* fill,
                                   std::int32_t style, std::int32_t direction)
{
    if (!container || !frame)
    {
        return nullptr;
    }
    return BuildLifeBar(container, frame, fill, true, style, direction);
}

gui::LifeBar* GuiCreateGraphicLifeBar(const std::wstring& entryName, gui::Container* container)
{
    if (!container || entryName.empty())
    {
        return nullptr;
    }
    gui::Picture* fill = GuiGetGraphicPicture(entryName, false, container);
    // The fill is fetched first, so an unknown entry ends here before a frame is asked for.
    if (!fill)
    {
        return nullptr;
    }
    // An entry without an alternative picture answers with a copy of its normal one.
    gui::Picture* frame = GuiGetGraphicPicture(entryName, true, container);
    fill->SetUVPos(0.0f, 0.0f, false);
    frame->SetUVPos(0.0f, 0.0f, false);
    // Graphic bars grow from the bottom, unlike those of GuiCreateLifeBar, which grow from the
    // left.
    gui::LifeBar* bar = GuiCreateLifeBarFrom(frame, container, fill, 1, gui::LifeBar::kFromBottom);
    fill->SetVisible(true);
    return bar;
}

void SetLifeBarValue(gui::LifeBar* bar, float value, bool reloadStyle)
{
    if (!bar)
    {
        return;
    }
    // The fraction is kept within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. NaN fails the
    // comparison and also becomes 0.
    bar->fillFraction = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    bar->UpdateBars();
    if (reloadStyle && bar->valueToolTip)
    {
        bar->UpdateToolTip();
    }
}
