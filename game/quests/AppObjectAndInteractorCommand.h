#pragma once
// The base of the quest commands that make one game object act on another: the address of the
// objects (marker, or name, within a folder; a kind filter that subclasses read as "objectkind";
// a number) and the address of the interactor ("interactormarker", else "interactorname", within
// "interactorfolder", with the node "interactornodename"). Both addresses are read and written
// after the command's own keys, so a saved command selects the same objects.
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Command.h"

#include <cstdint>
#include <string>
#include <vector>

class AppObjectAndInteractorCommand : public Command
{
public:
    explicit AppObjectAndInteractorCommand(std::int32_t typeCode) : Command(typeCode) {}

    bool Load(XMLDocument* document) override;
    // The object address as AppObjectCommand writes it, then each interactor key that is not
    // empty.
    bool Save(XMLDocument* document) override;

    // Appends the addressed ids (the list is not cleared): with a folder and a kind every object
    // of the folder whose KIND equals it (true even when none does); with a folder and a marker
    // the marked objects; with a folder and a name the objects of that name (true when the list
    // is not empty). Without a folder, or a folder alone, the focused object.
    bool FindObjects();
    // The interactor by marker, else by name, within the interactor folder (an empty folder finds
    // none and keeps the interactor); true when one was found.
    bool FindInteractor();

    std::wstring m_objectMarker;
    std::wstring m_objectName;
    std::wstring m_objectFolder;
    std::string m_objectKind;
    std::uint32_t m_objectNumber = 0;
    std::vector<std::uint32_t> m_objectIds;
    std::wstring m_interactorName;
    std::wstring m_interactorFolder;
    std::wstring m_interactorMarker;
    std::string m_interactorNodeName;
    GameObjectPtr m_interactor;
};
