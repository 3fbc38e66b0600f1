/*
 * Turns a component type id into a newly allocated component. A helper picks the class by a
 * switch, and Create wraps it: it logs an id the switch does not know and gives what was made its
 * starting rectangle. Where a constructor takes a parent, null is passed, so placing the component
 * in a tree is left to the caller, who also has to expect a null result.
 */
#include "base/gui/components/GuiFactory.h"

#include "base/gui/controls/AnimButton.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Box.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Checkbox.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/ComboBox.h"
#include "base/gui/widgets/Countdown.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/GuiWindow.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"

namespace gui
{
namespace
{
// A new component class needs a case here, because an id without one falls to the default and
// comes back as null.
Component* Make(GuiTypeId type)
{
    switch (type)
    {
    case GuiTypeAnimation:
        return new Animation();
    case GuiTypeAnimButton:
        return new AnimButton();
    case GuiTypeRadiobutton:
        return new Radiobutton();
    case GuiTypeMessageBox:
        return new GuiMessageBox(nullptr);
    // The id is passed on to the constructor here, so it has to agree with the case label.
    case GuiTypeWindow:
        return new GuiWindow(nullptr, GuiTypeWindow);
    case GuiTypeButton:
        return new Button();
    case GuiTypeLoadBar:
        return new LoadBar();
    case GuiTypePicture:
        return new Picture();
    case GuiTypeText:
        return new Text();
    case GuiTypeBox:
        return new Box();
    case GuiTypeCheckbox:
        return new Checkbox();
    case GuiTypeComboBox:
        return new ComboBox();
    case GuiTypeCountdown:
        return new Countdown();
    case GuiTypeLifeBar:
        return new LifeBar();
    case GuiTypeScrollBar:
        return new ScrollBar(nullptr);
    case GuiTypeScrollableContainer:
        return new ScrollableContainer(nullptr);
    case GuiTypeSlider:
        return new Slider(nullptr);
    case GuiTypeTextEditDialog:
        return new TextEditDialog(nullptr);
    default:
        return nullptr;
    }
}
} // namespace

Component* GuiFactory::Create(GuiTypeId type)
{
    Component* component = Make(type);
    if (!component)
    {
        LogDebug(LOGSOURCE(), false,
                 L"Error in GuiFactory! Could not find specified type. Did you add the new type to GuiFactory?");
        return nullptr;
    }
    // Position and size are zero until the caller sets them. The call must stay below the null
    // test because it uses the pointer.
    component->SetPixelRect(0, 0, 0, 0, true);
    return component;
}
} // namespace gui
