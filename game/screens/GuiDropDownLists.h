#pragma once
// Drop-down lists of text entries: the entries are parentless text buttons, the list a hidden
// container in the house style's combo-box colour that lays them out one per row.
#include <string>

namespace gui
{
class Button;
class Component;
class Container;
} // namespace gui

// A parentless button whose caption is the label's text (selected language folder): white, in
// the combo-box highlight colour under the mouse, and that colour a little brighter pressed.
gui::Button* GuiCreateTextButton(const std::wstring& label);
// A hidden, parentless list 40 pixels wider than the template and five template heights high,
// filling its background; its grid has one column of rows one template height high, starting
// half a row in from the left and the top. The caller places it. Null without a template.
gui::Container* GuiCreateDropDownList(const gui::Component* templateComponent);
