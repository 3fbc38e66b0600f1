// The operator's guide with its five parts made by hand instead of read from a layout, loaded,
// for tests of the systems that push messages into it.
#pragma once

#include "base/GameObject/GameObject.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiOperatorsGuide.h"

// Holds a template object of the type, so that messages are written.
inline GuiOperatorsGuide* HandMadeOperatorsGuide(const wchar_t* name, const wchar_t* folder)
{
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    for (const wchar_t* part : {L"setposition", L"operatorsguide"})
    {
        (new gui::Picture(gui::GuiTypePicture, guide))->name = part;
    }
    for (const wchar_t* part : {L"operatorsguide", L"text1", L"value1"})
    {
        (new gui::Text(guide))->name = part;
    }
    guide->loaded = guide->OnInit();
    guide->SetObject(0, GameObjectPtr(new GameObject(name, folder)), true);
    return guide;
}
