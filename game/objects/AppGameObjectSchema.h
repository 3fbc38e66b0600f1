#pragma once
// The pieces of the game's variable schema (AppGameObject::RegisterVariables), shared by the files
// that hold its steps: the registrar that adds variables by key id and keeps the AND of the adds,
// and the step groups in the order the schema runs them.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableMaps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace appschema
{
// Adds variables by key id: the schema adds a few hundred variables per visitor and every way
// tile runs it, so the key ids come from the vocabulary instead of a name look-up per add.
// An add of a key the typed map already holds keeps the old value, logs the name and clears ok.
class Registrar
{
public:
    explicit Registrar(GameObject& target);
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;

    GameObject& object;
    bool ok = true;

    // Enters the keys of every add into the object's changed-key set, in ascending order: the set
    // is a sorted vector, and a few hundred keys entered in the schema's order cost more moving
    // than all the rest of the registration.
    void EnterKeys();

    bool Flag(KeyId key) const { return object.TestBool(key); }

    // The new variable, or null when the typed map already held the key.
    template <VariableMap M> VariableValue<M>* Add(KeyId key, const VariableValue<M>& value)
    {
        Mark(key);
        auto [variable, inserted] = object.EmplaceVariable<M>(key);
        if (!inserted)
        {
            ReportExisting(key);
            return nullptr;
        }
        variable->value = value;
        return &variable->value;
    }
    template <VariableMap M> VariableValue<M>* AddEmpty(KeyId key)
    {
        Mark(key);
        auto [variable, inserted] = object.EmplaceVariable<M>(key);
        if (!inserted)
        {
            ReportExisting(key);
            return nullptr;
        }
        return &variable->value;
    }

    void Bool(KeyId key, bool value = false) { Add<VariableMap::Bool>(key, value); }
    void Long(KeyId key, std::int32_t value = 0) { Add<VariableMap::Long>(key, value); }
    void Short(KeyId key, std::int16_t value = 0) { Add<VariableMap::Short>(key, value); }
    void ULong(KeyId key, std::uint32_t value = 0) { Add<VariableMap::ULong>(key, value); }
    void UShort(KeyId key, std::uint16_t value = 0) { Add<VariableMap::UShort>(key, value); }
    void Int(KeyId key, std::int32_t value = 0) { Add<VariableMap::Int>(key, value); }
    void Int64(KeyId key, std::int64_t value = 0) { Add<VariableMap::Int64>(key, value); }
    void Float(KeyId key, float value = 0.0f) { Add<VariableMap::Float>(key, value); }
    void Vec3(KeyId key, const Vec3f& value = Vec3f()) { Add<VariableMap::Vec3>(key, value); }
    // Colours start white.
    void Color4(KeyId key) { Add<VariableMap::Color4>(key, Color4f(1.0f, 1.0f, 1.0f, 1.0f)); }
    void String(KeyId key) { AddEmpty<VariableMap::String>(key); }
    void String(KeyId key, const std::string& value) { Add<VariableMap::String>(key, value); }
    void WString(KeyId key) { AddEmpty<VariableMap::WString>(key); }
    void WString(KeyId key, const std::wstring& value) { Add<VariableMap::WString>(key, value); }
    void Anim(KeyId key, AnimCode value = 0) { Add<VariableMap::AnimCode>(key, value); }
    // No position: cell -1, x and y 0.
    void Position(KeyId key) { AddEmpty<VariableMap::Position>(key); }

    // Lists start empty with the room reserved, or sized with every element at its default.
    std::vector<std::uint32_t>* ULongList(KeyId key, std::size_t reserve = 0)
    {
        return Reserved(AddEmpty<VariableMap::ULongList>(key), reserve);
    }
    std::vector<float>* FloatList(KeyId key, std::size_t reserve = 0)
    {
        return Reserved(AddEmpty<VariableMap::FloatList>(key), reserve);
    }
    std::vector<std::int32_t>* IntList(KeyId key, std::size_t reserve = 0)
    {
        return Reserved(AddEmpty<VariableMap::IntList>(key), reserve);
    }
    std::vector<std::string>* StringList(KeyId key) { return AddEmpty<VariableMap::StringList>(key); }
    void WStringList(KeyId key) { AddEmpty<VariableMap::WStringList>(key); }
    void LongList(KeyId key, std::size_t size) { Sized(AddEmpty<VariableMap::LongList>(key), size); }
    void BoolList(KeyId key, std::size_t size) { Sized(AddEmpty<VariableMap::BoolList>(key), size); }
    void Int64List(KeyId key, std::size_t size) { Sized(AddEmpty<VariableMap::Int64List>(key), size); }
    void FloatListSized(KeyId key, std::size_t size) { Sized(AddEmpty<VariableMap::FloatList>(key), size); }
    // A list of objects with their values and the walking position: X, X + "value", X + "pos".
    void ObjectList(KeyId list, KeyId values, KeyId position, std::size_t reserve = 0)
    {
        ULongList(list, reserve);
        FloatList(values, reserve);
        ULong(position);
    }
    // The same over cells.
    void CellList(KeyId list, KeyId values, KeyId position, std::size_t reserve)
    {
        IntList(list, reserve);
        FloatList(values, reserve);
        ULong(position);
    }

    bool HasFloat(KeyId key) const { return object.HasFloat(key); }
    bool HasLong(KeyId key) const { return object.HasLong(key); }
    bool HasULong(KeyId key) const { return object.HasULong(key); }
    bool HasString(KeyId key) const { return object.HasString(key); }
    bool HasStringList(KeyId key) const { return object.HasStringList(key); }
    bool HasULongList(KeyId key) const { return object.HasULongList(key); }
    // Either of the temperature limits.
    bool HasTemperatureLimits() const;
    // The object has the float parameter "need" + the need's word.
    bool HasNeed(NeedCode code) const;

private:
    void Mark(KeyId key)
    {
        const std::size_t word = key / 64;
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        if (word < kInlineWords)
        {
            m_marks[word] |= bit;
            return;
        }
        if (word - kInlineWords >= m_moreMarks.size())
        {
            m_moreMarks.resize(word - kInlineWords + 1, 0);
        }
        m_moreMarks[word - kInlineWords] |= bit;
    }
    void ReportExisting(KeyId key);

    // One bit per key id added to: the vocabulary and the need keys fit the words kept inline.
    static constexpr std::size_t kInlineWords = 128;
    std::uint64_t m_marks[kInlineWords] = {};
    std::vector<std::uint64_t> m_moreMarks;
    template <class List> static List* Reserved(List* list, std::size_t reserve)
    {
        if (list && reserve)
        {
            list->reserve(reserve);
        }
        return list;
    }
    template <class List> static void Sized(List* list, std::size_t size)
    {
        if (list)
        {
            list->assign(size, typename List::value_type{});
        }
    }
};

// Steps 1 to 19: what every object and the placement, texture and animation groups add.
void RegisterCommonSteps(Registrar& r);
// Step 5: FENCEPARTLIST's parts sorted by their size, with FENCESTEPSIZELIST.
void RegisterFenceParts(Registrar& r);
// Step 20: the needs and what comes with them.
void RegisterNeedSteps(Registrar& r);
// Steps 21 to 33: the kinds (animal, visitor, staff, plant ...).
void RegisterKindSteps(Registrar& r);
// Steps 34 to 36: influence, influence angle and the shown name.
void RegisterInfluenceAndNameSteps(Registrar& r);
// Steps 37 to 70: rides, doors, ways, portals, avatars, shops and the derived defaults.
void RegisterFeatureSteps(Registrar& r);

// The influence radius snapped to the middle of a terrain cell of the width (unsnapped when the
// width is not positive: no terrain).
float SnapInfluenceRadius(float radius, std::int32_t cellWidth);
} // namespace appschema
