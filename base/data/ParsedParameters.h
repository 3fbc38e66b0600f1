#pragma once
// A data object's parameters converted once into typed values, kept by the data store so that
// every game object made from the type copies values instead of reading the texts again. The
// store drops a copy whenever the object's parameters or the parameter types change.
#include "base/GameObject/VariableMaps.h"

#include <string>
#include <vector>

class GameObject;

struct ParsedParameters
{
    // A parameter the conversion could not take as it stands, written to the debug log again for
    // every object made from the copy, as a conversion of the texts would.
    struct Problem
    {
        std::string parameter;
        std::string typeName;
        bool unknownType = false;
    };

    GameObjectVariableMaps values;
    std::vector<Problem> problems;

    ParsedParameters() = default;
    ParsedParameters(const ParsedParameters&) = delete;
    ParsedParameters& operator=(const ParsedParameters&) = delete;

    // Gives the object every kept value: a variable it has is overwritten (its changed flag
    // cleared and the key marked), a missing one is added.
    void ApplyTo(GameObject& object) const;
};
