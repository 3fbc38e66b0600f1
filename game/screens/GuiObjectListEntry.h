#pragma once
// One row of an object list: a small layer of its own (background, icon, name and a click button
// over them) that shows one game object by id. The row never holds its object: it resolves the id
// whenever it needs the object. A row class adds its own values; new rows are cloned from the
// list's template row so the row layout is read once.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiAppContainer.h"

#include <cstdint>
#include <string>

namespace gui
{
class Button;
class GuiTexture;
class Picture;
class Text;
} // namespace gui

class GuiObjectList;

class GuiObjectListEntry : public GuiAppContainer
{
public:
    GuiObjectListEntry(const std::wstring& layerName, GuiObjectList* owner);

    // Binds the background, the icon (its texture kept as the default), the name and a new click
    // button over the background, then the row class's children.
    bool OnInit() override;
    // Rows neither move nor light.
    void CreateDefaultControllers() override {}

    // Copies the template's layer settings and its pictures, texts and buttons, then initialises
    // as a loaded layout would. False without a template; true at once for a loaded row.
    bool CloneFrom(const GuiObjectListEntry* source);

    virtual bool InitDetails() = 0;
    virtual void OnObjectChanged() {}
    // Shows the highlight; with notify the camera also goes to the object.
    virtual void Select(bool notify) = 0;
    virtual void Deselect() = 0;
    virtual void OnClicked();
    virtual void OnActivated();
    virtual void UpdateDetails(const GameObjectPtr& object) = 0;
    // The icon of the object: its icon path, its TEXTURELIST picture, its name, else the layout's.
    virtual void UpdateIcon();

    // The name (OBJECTNAME, else the name's text of the object's folder), then the row's values.
    void UpdateValues();
    // OBJECTNAME as stored, empty without one (and, logged, without an object).
    std::wstring GetSortName() const;
    // Null when the object is gone.
    GameObjectPtr ResolveObject() const;

    std::uint32_t GetObjectId() const { return m_objectId; }
    void SetObjectId(std::uint32_t id) { m_objectId = id; }
    GuiObjectList* GetOwner() const { return m_owner; }
    gui::Text* GetNameText() const { return m_name; }
    gui::Picture* GetIcon() const { return m_icon; }
    gui::Button* GetClickButton() const { return m_clickButton; }

protected:
    // The camera goes to the object (and zooms fully out unless it walks on the ground).
    void JumpCamera();

private:
    std::uint32_t m_objectId = 0;
    GuiObjectList* m_owner = nullptr;
    gui::Picture* m_background = nullptr;
    gui::Button* m_clickButton = nullptr;
    gui::Text* m_name = nullptr;
    gui::Picture* m_icon = nullptr;
    gui::GuiTexture* m_defaultIcon = nullptr;
    float m_defaultIconU = 1.0f;
    float m_defaultIconV = 1.0f;
};
