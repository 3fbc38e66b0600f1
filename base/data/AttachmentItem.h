#pragma once
// Whether an item (a hat, a sign, a texture layer) of a data folder may be given to an object:
// its name must fit the object (ObjectSubordinator's name matching, or the fence piece rules),
// its folder must be the object's or one the object allows, and its data object must be an
// attachment (a limb, a node child or a texture layer).
#include <string>

class DataObjectRef;
class GameObject;

// Sets the reference to the item's data object when its folder and name fit.
bool ResolveAttachmentItem(const std::wstring& itemFolder, const GameObject* parent, DataObjectRef& item,
                           const std::wstring& itemName);
