/*
 * Builds a row from an already loaded template layer. Plain settings and the rectangle are copied
 * first, then the children, and only then does the target run its initialisation, so that OnInit
 * already finds the copied children. The styles are applied last, from the fields copied at the
 * start, and the results of OnInit and PostInit together decide the loaded flag.
 */
#include "game/screens/GuiLayerClone.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/Layer.h"
#include "base/gui/widgets/LifeBar.h"

bool GuiCloneLayerFrom(gui::Layer& target, const gui::Layer& source, const std::wstring& skipChild)
{
    target.textColor = source.textColor;
    target.textShadowColor = source.textShadowColor;
    target.fontName = source.fontName;
    target.fontSize = source.fontSize;
    target.alignmentHorizontal = source.alignmentHorizontal;
    target.alignmentVertical = source.alignmentVertical;
    target.alignmentFit = source.alignmentFit;
    target.startPosMovingIn = source.startPosMovingIn;
    target.timeMovingIn = source.timeMovingIn;
    target.timeMovingOut = source.timeMovingOut;
    target.timeTurningOnLight = source.timeTurningOnLight;
    target.timeTurningOffLight = source.timeTurningOffLight;
    target.buttonsAlphaSensitive = source.buttonsAlphaSensitive;
    target.alphaSensitiveExceptions = source.alphaSensitiveExceptions;
    target.SetPixelRect(source.pixelX, source.pixelY, source.pixelWidth, source.pixelHeight, false);
    // The template's children from the back to the front, so the copies keep their order.
    for (auto child = source.children.rbegin(); child != source.children.rend(); ++child)
    {
        gui::Component* copy = nullptr;
        // An empty skipChild leaves nothing out; otherwise every direct child of that name is
        // skipped.
        if (!skipChild.empty() && (*child)->name == skipChild)
        {
            continue;
        }
        if (const auto* bar = dynamic_cast<const gui::LifeBar*>(*child))
        {
            // A bar was built from two pictures of the layout; the row builds its own from
            // copies of them, both at the bar's full rectangle.
            for (const gui::Picture* part : {bar->fillPicture, bar->fullPicture})
            {
                // A bar may lack one of its pictures; the other is still copied.
                if (part)
                {
                    gui::Picture* partCopy = gui::ClonePicture(*part);
                    partCopy->SetPixelRect(bar->pixelX, bar->pixelY, bar->pixelWidth, bar->pixelHeight, false);
                    target.AddChild(partCopy, true, true);
                }
            }
            // The bar itself is not copied, so the shared step below, which takes over the visible
            // flag, is passed by.
            continue;
        }
        if (const auto* button = dynamic_cast<const gui::Button*>(*child))
        {
            copy = button->Clone();
        }
        else if (const auto* text = dynamic_cast<const gui::Text*>(*child))
        {
            copy = text->Clone();
        }
        else if (const auto* picture = dynamic_cast<const gui::Picture*>(*child);
                 picture && (*child)->typeId == gui::GuiTypePicture)
        {
            copy = gui::ClonePicture(*picture);
        }
        // A child of any other kind leaves copy null and is missing from the row.
        if (copy)
        {
            copy->visible = (*child)->visible;
            target.AddChild(copy, true, true);
        }
    }
    target.SetAlphaSensitive(target.buttonsAlphaSensitive);
    // OnInit may add children of its own, so the colours, font and alignment are applied after it
    // to reach those too.
    target.loaded = target.OnInit();
    target.CreateDefaultControllers();
    target.SetTextColors(target.textColor, target.textShadowColor);
    target.SetFont(target.fontName, target.fontSize);
    target.SetTextAlignment(target.alignmentHorizontal, target.alignmentVertical, target.alignmentFit);
    target.UpdateLayout();
    target.Update();
    // PostInit stands on the left so that it runs even when OnInit failed. With OnInit false and
    // PostInit true the flag ends up false.
    target.loaded = target.PostInit() && target.loaded;
    return target.loaded;
}
