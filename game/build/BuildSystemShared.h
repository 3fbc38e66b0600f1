#pragma once
// Helpers the build system's files share.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;

// Whether one of the level editor's tool dialogs is open (several build rules are relaxed then).
bool IsEditorDialogOpen();
// Every descendant of the object (children, limbs, layers, theirs and so on), each once, in the
// order they are found; a hierarchy that loops ends where it comes back.
std::vector<std::uint32_t> CollectDescendants(std::uint32_t id);
// A float as an int, clipped to the range; NaN gives 0.
std::int32_t ClampToInt(float value);
// The angle rounded to the nearest quarter turn.
float RoundToQuarterTurn(float angle);
// The object's vec3 (zero when absent).
NiPoint3 Vec3Or0(const GameObjectPtr& object, KeyId key);
// The object's variable of the key, null when it has none (an absent variable's accessor gives
// a shared stand-in, never null).
template <VariableMap M> VariableValue<M>* FindVariable(const GameObjectPtr& object, KeyId key)
{
    return object ? FindValue<M>(*object, key) : nullptr;
}
template <VariableMap M> VariableValue<M>* FindVariable(GameObject& object, KeyId key)
{
    return FindValue<M>(object, key);
}
// Whether the data store's type (name, folder) states the parameter itself; the type's object
// may carry more (the schema's defaults).
bool DataHasParameter(const std::wstring& name, const std::wstring& folder, const char* parameter);
// Whether the data store has the type: the game object manager makes a bare object of any name,
// so the build system makes only types the store has.
bool BuildTypeExists(const std::wstring& name, const std::wstring& folder);
// A new object of the data store's type from the game object manager; null, with "# in # not
// found" on the debug log, when the store lacks it.
GameObjectPtr NewBuildObjectOfType(const std::wstring& name, const std::wstring& folder);
// Makes child the owner's default child: its PARENTID names the owner and the owner's CHILDIDLIST
// ends with it (each variable added when missing).
void AdoptDefaultChild(const GameObjectPtr& owner, const GameObjectPtr& child);
