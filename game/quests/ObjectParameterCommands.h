#pragma once
// The quest commands that change one typed variable of game objects: ObjectSetParameter assigns
// a value text, ObjectOperation applies an operator ("add" ... "clear") with the value text as its
// operand. The variable is named by its key name ("hashkey", looked up once, at the first
// execution) and its data-type name ("datatype"); the objects by the address of AppObjectCommand,
// at most "objectnumber" of them when it is above 0.
#include "base/GameObject/KeyId.h"
#include "game/quests/AppObjectCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class ObjectSetParameter : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 201;

    ObjectSetParameter() : AppObjectCommand(kTypeCode) {}

    // Assigns the value to the targets that have the variable; always true. The targets: the
    // objects of the name in the folder (no marker, no kind), the marked objects (no kind), the
    // objects of the folder whose KIND equals the kind, else the objects the manager flags under
    // the special type's key (none without one). For OBJECTNAME a value that is a label of the
    // language folder "objectname" gives the objects the label's text; the command keeps the
    // label. For DISEASE the player is told of each object's disease.
    bool Execute() override;
    // "hashkey", "datatype", "value" required; "isvector", "objectkind", "specialtype" optional.
    bool LoadParameters(XMLDocument* document) override;
    // The keys the load reads; "objectkind" only when set.
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    // The ids the address selects, in the manager's order.
    std::vector<std::uint32_t> CollectTargets() const;

    KeyId m_keyId = 0;
    std::string m_hashKey;
    std::string m_dataType;
    std::string m_value = "0";
    std::string m_objectKind;
    bool m_isVector = false;
    std::string m_specialType;
};

class ObjectOperation : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 205;

    ObjectOperation() : AppObjectCommand(kTypeCode) {}

    // Applies the operator to the objects of the name (or of the marker) in the folder: true when
    // it succeeded on every target (no target is success); false, changing nothing, when the data
    // type takes no operator.
    bool Execute() override;
    // "hashkey", "datatype" and "operator" required (an unknown operator word fails), "value"
    // optional.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    KeyId m_keyId = 0;
    std::string m_hashKey;
    std::string m_dataType;
    std::string m_value = "0";
    std::string m_operatorWord;
    std::uint8_t m_operator = 0;
};
