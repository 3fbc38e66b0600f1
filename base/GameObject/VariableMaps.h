#pragma once
// The 36 typed variable maps of a game object: KeyId -> {changed flag, value}, one map per value
// type, and the traits that tie a VariableMap index to its value type and its map.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <unordered_map>

template <class T> struct Variable
{
    T value{};
    bool changed = false;
};

template <class T> using VariableTable = std::unordered_map<KeyId, Variable<T>>;

struct GameObjectVariableMaps
{
#define MENAGERIE_VARIABLE_MEMBER(word, type) VariableTable<type> word##Map;
    MENAGERIE_VARIABLE_MAPS(MENAGERIE_VARIABLE_MEMBER)
#undef MENAGERIE_VARIABLE_MEMBER
};

template <VariableMap M> struct VariableTraits;

#define MENAGERIE_VARIABLE_TRAITS(word, type)                                                                          \
    template <> struct VariableTraits<VariableMap::word>                                                               \
    {                                                                                                                  \
        using Value = type;                                                                                            \
        static constexpr VariableTable<type> GameObjectVariableMaps::*table = &GameObjectVariableMaps::word##Map;      \
        static constexpr const char* accessorWord = #word;                                                             \
    };
MENAGERIE_VARIABLE_MAPS(MENAGERIE_VARIABLE_TRAITS)
#undef MENAGERIE_VARIABLE_TRAITS

template <VariableMap M> using VariableValue = typename VariableTraits<M>::Value;
