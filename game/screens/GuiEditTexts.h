#pragma once
// Edit fields in place of a text component of a loaded layout.
namespace gui
{
class Container;
class EditText;
class Text;
} // namespace gui

// A field in the container with the template's font, rectangle and text colour (a black shadow)
// and a caret of the manager's caret texture that blinks while the field has the input. False
// (and `edit` null) without a container or a template.
bool GuiCreateEditText(gui::Container* container, const gui::Text* templateText, gui::EditText*& edit);
