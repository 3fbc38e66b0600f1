// The identifiers: distinct within each kind, and fixed where stored behaviour depends on them.
#include "base/gui/core/GuiIds.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace gui;

TEST(GuiIdsTest, EachKindNumbersItsIdentifiersApart)
{
    const std::vector<GuiTypeId> types = {
        GuiTypeLoadBar,     GuiTypeContainer, GuiTypePicture,       GuiTypeText,           GuiTypeScrollableContainer,
        GuiTypeButton,      GuiTypeConsole,   GuiTypeMessageBox,    GuiTypeAnimation,      GuiTypeAnimButton,
        GuiTypeRadiobutton, GuiTypeLifeBar,   GuiTypeScrollBar,     GuiTypeEditText,       GuiTypeSlider,
        GuiTypeCountdown,   GuiTypeLoadSave,  GuiTypeTestContainer, GuiTypeTextEditDialog, GuiTypeWindow,
        GuiTypeBox,         GuiTypeCheckbox,  GuiTypeComboBox};
    const std::set<GuiTypeId> distinctTypes(types.begin(), types.end());
    EXPECT_EQ(distinctTypes.size(), types.size());
    // The game's two kinds and the unused numbers stay free.
    for (const GuiTypeId free : {0, 1, 2, 25, 26})
    {
        EXPECT_EQ(distinctTypes.count(free), 0u) << free;
    }

    // A scroll bar fires event 0 on every move, which is the show event.
    EXPECT_EQ(GuiEventShow, 0);

    const std::set<GuiControllerTypeId> controllers = {GuiControllerTypeSirenColor, GuiControllerTypeSetColor,
                                                       GuiControllerTypeSetUVPosSize, GuiControllerTypeSirenPosSize,
                                                       GuiControllerTypeWait};
    EXPECT_EQ(controllers.size(), 5u);
    const std::set<GuiControllerEventId> controllerEvents = {
        GuiControllerEventSirenTurn, GuiControllerEventSirenForwardDone, GuiControllerEventSirenBackDone,
        GuiControllerEventFinished};
    EXPECT_EQ(controllerEvents.size(), 4u);
    EXPECT_EQ(std::wstring(GuiNoTranslation), L"notrans");
}
