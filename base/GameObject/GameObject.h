#pragma once
// The one data record of every thing in the game: a reference-counted bag of typed variables
// addressed by KeyId, held in 36 maps (one per value type), plus the fields other systems keep
// on the object. Objects are held through GameObjectPtr; the game-object manager owns the live
// ones by id.
//
// Accessor families, each for every value type (Word = Long, ULong, Float, Vec3, FloatList ...):
//   WordAt(key), GetWord(key, &found), GetWordByName(name, &found), WordAtByName(name):
//       the value; a miss writes a debug line and hands back a per-thread fallback that is reset
//       to the type's default on every miss, so writing through it never leaks to later misses;
//   HasWord(key), HasWordByName(name), IsWordChanged(key): false on a miss, no log;
//   SetWordChanged(key), FetchWordChanged(key): the variable's changed flag (a miss logs);
//   AddWord(name, value): creates the variable (false and a log when it exists);
//   AddWord(name, &added): creates it with the type's default for the caller to fill.
// By-name accessors may register a new key name, never a variable. Variables are created only
// through the object (Add*, EmplaceVariable), which keeps its value inputs current.
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/ObjectValueInputs.h"
#include "base/GameObject/VariableMaps.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameObject
{
    // First, so that it shares the object's first cache line: the daily valuation reads it for
    // every object of the park.
    ObjectValueInputs m_valueInputs;

public:
    GameObject(const std::wstring& name, const std::wstring& folder);
    // Copies identity and graphic fields, and every variable by key name with cleared flags.
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    virtual ~GameObject();
    // Copies every variable of one map into the target through its add operation, by key name.
    template <VariableMap M> static void CopyVariables(const GameObject& source, GameObject& target);

    // Re-reads the object's data (fromData), runs the variable-registration hook (unless the
    // ini file is loaded) and the graphic set-up.
    bool Init(bool fromData, bool loadFile);

    const std::wstring& GetName() const { return m_name; }
    const std::wstring& GetFolder() const { return m_folder; }
    std::uint32_t GetId() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    std::int32_t GetRefCount() const { return m_refCount; }

    void MarkVariableChanged(KeyId key);
    bool IsKeyMarked(KeyId key) const;
    // Sorted, without duplicates.
    const std::vector<KeyId>& GetChangedKeys() const { return m_changedKeys; }

    GameObjectVariableMaps& Maps() { return m_maps; }
    const GameObjectVariableMaps& Maps() const { return m_maps; }
    // The variables the object's worth is computed from (ObjectValueInputs.h).
    const ObjectValueInputs& GetValueInputs() const { return m_valueInputs; }

    // Ask the processor for what a variable read touches first, for a walk over many objects that
    // are cold by the time it reaches them: the object's tables (and its reference count), and the
    // first blocks of its variables. The second reads the tables, so it pays off when the first was
    // asked for the same object a little earlier.
    void PrefetchTables() const;
    void PrefetchVariables() const;

    // The generic families; the named accessors below forward to them.
    template <VariableMap M> VariableValue<M>* VariableAt(KeyId key);
    template <VariableMap M> VariableValue<M>* GetVariable(KeyId key, bool* found);
    template <VariableMap M> VariableValue<M>* GetVariableByName(const char* name, bool* found);
    template <VariableMap M> VariableValue<M>* VariableAtByName(const char* name);
    template <VariableMap M> bool HasVariable(KeyId key) const;
    template <VariableMap M> bool HasVariableByName(const char* name) const;
    template <VariableMap M> bool AddVariable(const char* name, const VariableValue<M>& value);
    // The filling form takes exactly a bool pointer, so a literal 0 given as a value is a value.
    template <VariableMap M, class Flag>
    requires std::same_as<Flag, bool*> VariableValue<M>
    *AddVariable(const char* name, Flag added);
    // The variable of the key, made with the type's default when new (second: whether it was);
    // neither marks the key changed.
    template <VariableMap M> std::pair<Variable<VariableValue<M>>*, bool> EmplaceVariable(KeyId key);
    template <VariableMap M> void SetChanged(KeyId key);
    template <VariableMap M> bool IsChanged(KeyId key) const;
    template <VariableMap M> bool FetchChanged(KeyId key);

#define MENAGERIE_GAMEOBJECT_FAMILY(word, type)                                                                        \
    type* word##At(KeyId key)                                                                                          \
    {                                                                                                                  \
        return VariableAt<VariableMap::word>(key);                                                                     \
    }                                                                                                                  \
    type* Get##word(KeyId key, bool* found)                                                                            \
    {                                                                                                                  \
        return GetVariable<VariableMap::word>(key, found);                                                             \
    }                                                                                                                  \
    type* Get##word##ByName(const char* name, bool* found)                                                             \
    {                                                                                                                  \
        return GetVariableByName<VariableMap::word>(name, found);                                                      \
    }                                                                                                                  \
    type* word##AtByName(const char* name)                                                                             \
    {                                                                                                                  \
        return VariableAtByName<VariableMap::word>(name);                                                              \
    }                                                                                                                  \
    bool Has##word(KeyId key) const                                                                                    \
    {                                                                                                                  \
        return HasVariable<VariableMap::word>(key);                                                                    \
    }                                                                                                                  \
    bool Has##word##ByName(const char* name) const                                                                     \
    {                                                                                                                  \
        return HasVariableByName<VariableMap::word>(name);                                                             \
    }                                                                                                                  \
    bool Add##word(const char* name, const type& value)                                                                \
    {                                                                                                                  \
        return AddVariable<VariableMap::word>(name, value);                                                            \
    }                                                                                                                  \
    template <class Flag>                                                                                              \
    requires std::same_as<Flag, bool*> type* Add##word(const char* name, Flag added)                                   \
    {                                                                                                                  \
        return AddVariable<VariableMap::word>(name, added);                                                            \
    }                                                                                                                  \
    void Set##word##Changed(KeyId key)                                                                                 \
    {                                                                                                                  \
        SetChanged<VariableMap::word>(key);                                                                            \
    }                                                                                                                  \
    bool Is##word##Changed(KeyId key) const                                                                            \
    {                                                                                                                  \
        return IsChanged<VariableMap::word>(key);                                                                      \
    }                                                                                                                  \
    bool Fetch##word##Changed(KeyId key)                                                                               \
    {                                                                                                                  \
        return FetchChanged<VariableMap::word>(key);                                                                   \
    }
    MENAGERIE_VARIABLE_MAPS(MENAGERIE_GAMEOBJECT_FAMILY)
#undef MENAGERIE_GAMEOBJECT_FAMILY

    // The names other code knows some instances by.
    bool TestBool(KeyId key) const;
    bool GetBoolByName(const char* name) const;
    bool* FindBoolByName(const char* name, bool* found)
    {
        return GetBoolByName(name, found);
    }
    bool HasStringKey(KeyId key) const
    {
        return HasString(key);
    }
    bool HasString(const char* name) const
    {
        return HasStringByName(name);
    }
    std::vector<std::int32_t>* CountListAt(KeyId key)
    {
        return LongListAt(key);
    }
    bool HasCountList(KeyId key) const
    {
        return HasLongList(key);
    }
    std::vector<std::uint32_t>* LongVectorAt(KeyId key)
    {
        return ULongListAt(key);
    }
    std::vector<float>* FloatVectorAt(KeyId key)
    {
        return FloatListAt(key);
    }
    std::vector<NeedCode>* NeedListAt(KeyId key)
    {
        return NeedCodeListAt(key);
    }
    // The colour variable made for the caller to fill (Add-for-filling of the color4 map).
    Color4f* AddColor4ByName(const char* name, bool* added)
    {
        return AddColor4(name, added);
    }
    std::vector<NeedCode>* AddNeedList(const char* name, bool* added)
    {
        return AddNeedCodeList(name, added);
    }
    void SetIdVariableChangedFlag(KeyId key)
    {
        SetULongChanged(key);
    }
    void SetListVariableChangedFlag(KeyId key)
    {
        SetULongListChanged(key);
    }

    // The operators of object operations and quest commands (ObjectOperator codes), each in the
    // arithmetic of the variable's own type: integers wrap, integer division truncates toward zero
    // (signed or unsigned as the type is), floating values follow IEEE. An integer division by 0,
    // or of the most negative value by -1, is refused with a console line and leaves the variable.
    // The changed flag is left as it is. ApplyOperator: add, subtract, multiply, divide or set the
    // single variable of the operand's type; false when the object lacks it (no log) or for any
    // other code (logged).
    bool ApplyOperator(KeyId key, std::int8_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::uint8_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::int16_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::uint16_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::int32_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::uint32_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, std::int64_t operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, float operand, std::uint8_t code);
    bool ApplyOperator(KeyId key, double operand, std::uint8_t code);
    // Append to, erase the first element equal to the operand from, or clear (storage released)
    // the list variable of the element's type; false when the object lacks it (the accessor's
    // missing-variable line), when nothing equal is there to erase, or for any other code (logged).
    bool ApplyListOperator(KeyId key, std::int8_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::uint8_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::int16_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::uint16_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::int32_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::uint32_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, std::int64_t element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, float element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, double element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, const std::string& element, std::uint8_t code);
    bool ApplyListOperator(KeyId key, const std::wstring& element, std::uint8_t code);

    // Bytes estimated for the memory report: the object, every variable's key, flag and value,
    // text lengths, the room reserved by lists, and the changed-key set.
    std::uint32_t EstimateMemoryUsage() const;

    // The current path (owned); the old one is destroyed through its own operation. Neither
    // touches pathChanged.
    void SetPath(PathFindingObject* path);
    void ClearPath()
    {
        SetPath(nullptr);
    }
    PathFindingObject* GetPath() const
    {
        return pathHandles[3];
    }
    // Counted assignment of the path animation's interpolator.
    void SetPathInterpolator(SharedEngineObject* interpolator);
    SharedEngineObject* GetPathInterpolator() const
    {
        return m_pathInterpolator;
    }

    // Fields other systems keep on the object.
    std::string controllerName;         // the AI controller serving the object; empty when none
    std::uint8_t systemByte = 0;        // reserved for other subsystems
    std::int32_t systemWord = -1;       // reserved for other subsystems
    float systemFloat = 0.0f;           // reserved for other subsystems
    std::uint8_t navigationChanged = 0; // set by the navigation, cleared after synchronising
    bool pathChanged = false;           // set when a received path replaced the current one
    // Collision agent and obstacle objects (0-2) and the current path (3); owned.
    PathFindingObject* pathHandles[4] = {nullptr, nullptr, nullptr, nullptr};
    Vec3f boundingCentre;
    float boundingRadius = 0.0f;
    std::uint32_t renderState[4] = {0, 0, 0xFFFFFFFFu, 0};
    float showDistance = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float hideDistance = 0.0f;
    float shadowCullDistance = 0.0f;
    float renderValue = 0.0f;
    std::int32_t visibilityMode = 0;
    // Filed in the cell partition (set and cleared only by it).
    bool placed = false;
    // How far the collision system's agent reaches from the object's position (0 until set).
    float agentReach = 0.0f;

private:
    friend class GameObjectPtr;
    friend class GameObjectManager;
    template <VariableMap M> void ReportMissing(KeyId key, bool withFolder) const;
    void ReportMissingByName(const char* name) const;
    void ReportExisting(const char* name) const;

    GameObjectVariableMaps m_maps;
    std::int32_t m_refCount = 0;
    std::wstring m_name;
    std::wstring m_folder;
    std::uint32_t m_id = 0;
    SharedEngineObject* m_pathInterpolator = nullptr;
    std::vector<KeyId> m_changedKeys; // a sorted set: a few dozen keys, one allocation
    // The object's place in the game-object manager's list; kNotListed while not in it.
    static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
    std::uint32_t m_listIndex = kNotListed;
};

// Destroys the object's current path, clears it, and drops the handle it was given.
class GameObjectPtr;
void ReleaseObjectPath(GameObjectPtr object);
