/*
 * Carries one typed operand from a sender to a variable of a game object. SetOperation fixes the
 * data type by overload and StoreOperand turns the operand into bytes; WriteOperation and
 * ReadOperation move the fields and those bytes over a stream. On the other side Execute and
 * DumpText turn the stored data type back into a C++ type with WithOperandType and decode the
 * block with ReadOperand. The block is unpacked at both ends, whatever the message stream's
 * setting, so StoreOperand and ReadOperand must change together.
 */
#include "base/Network/NetMessages/ObjectOperationMessage.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"
#include "base/utils/LogFormat.h"

#include <locale>
#include <sstream>

namespace objectoperation
{
// The logs name the place the refusal has always been reported from.
constexpr const char* kSourceFile = "SharedMessageCode";
// Reported for refused data types below kDataBoolList; the next one is for those from there up to,
// but not including, kDataPath.
constexpr std::uint32_t kSingleKindLine = 329;
constexpr std::uint32_t kListKindLine = 349;

// The operand type of data types 1 to 9 (char is the signed 8-bit kind).
template <std::uint8_t Kind> struct OperandOf;
// The operand types here must match the SetOperation overload that stores the same kind, or the
// block would be read at another width or sign.
template <> struct OperandOf<kDataChar>
{
    using Type = std::int8_t;
};
template <> struct OperandOf<kDataUChar>
{
    using Type = std::uint8_t;
};
template <> struct OperandOf<kDataShort>
{
    using Type = std::int16_t;
};
template <> struct OperandOf<kDataUShort>
{
    using Type = std::uint16_t;
};
template <> struct OperandOf<kDataLong>
{
    using Type = std::int32_t;
};
template <> struct OperandOf<kDataULong>
{
    using Type = std::uint32_t;
};
template <> struct OperandOf<kDataInt64>
{
    using Type = std::int64_t;
};
template <> struct OperandOf<kDataFloat>
{
    using Type = float;
};
template <> struct OperandOf<kDataDouble>
{
    using Type = double;
};

// The operand from the block in the plain form of its kind; false when the block is too short.
template <class T> bool ReadOperand(const std::vector<std::uint8_t>& data, T& operand)
{
    BitStream view(BitStreamView{}, data.data(), static_cast<std::uint32_t>(data.size()));
    // The last argument, false, selects the plain form that StoreOperand writes.
    NetStream stream(&view, true, false);
    return stream.Read(operand);
}

template <class T> void Apply(const std::vector<std::uint8_t>& data, GameObject& object, KeyId key, std::uint8_t code)
{
    T operand{};
    if (!ReadOperand(data, operand))
    {
        // A block too short for T ends here without a log line, and Execute still counts the data
        // type as known.
        return;
    }
    // The operator, not the data type, picks the path: a long operand can set a single variable or
    // be appended to a list.
    if (IsListOperator(code))
    {
        object.ApplyListOperator(key, operand, code);
    }
    else
    {
        object.ApplyOperator(key, operand, code);
    }
}

template <class T> std::string OperandText(T operand)
{
    // A one-byte operand is shown as its character, so 65 gives A and not 65.
    if constexpr (sizeof(T) == 1)
    {
        return std::string(1, static_cast<char>(operand));
    }
    else
    {
        std::ostringstream text;
        // The classic locale keeps digit grouping out, so 1000000 stays 1000000 whatever the
        // global locale is.
        text.imbue(std::locale::classic());
        text << operand;
        return text.str();
    }
}

// The operand line's text, or nothing when the block is too short.
template <class T> bool DataText(const std::vector<std::uint8_t>& data, std::string& text)
{
    T operand{};
    if (!ReadOperand(data, operand))
    {
        return false;
    }
    text = OperandText(operand);
    return true;
}

// Calls f.template operator()<T>() with the operand type of data types 1 to 9; false otherwise.
template <class F> bool WithOperandType(std::uint8_t kind, F&& f)
{
    // Turns the runtime code into a compile-time type. True means only that the kind is known;
    // what f did comes back through its captures.
    switch (kind)
    {
    case kDataChar:
        f.template operator()<OperandOf<kDataChar>::Type>();
        return true;
    case kDataUChar:
        f.template operator()<OperandOf<kDataUChar>::Type>();
        return true;
    case kDataShort:
        f.template operator()<OperandOf<kDataShort>::Type>();
        return true;
    case kDataUShort:
        f.template operator()<OperandOf<kDataUShort>::Type>();
        return true;
    case kDataLong:
        f.template operator()<OperandOf<kDataLong>::Type>();
        return true;
    case kDataULong:
        f.template operator()<OperandOf<kDataULong>::Type>();
        return true;
    case kDataInt64:
        f.template operator()<OperandOf<kDataInt64>::Type>();
        return true;
    case kDataFloat:
        f.template operator()<OperandOf<kDataFloat>::Type>();
        return true;
    case kDataDouble:
        f.template operator()<OperandOf<kDataDouble>::Type>();
        return true;
    default:
        return false;
    }
}
} // namespace objectoperation

// Every SetOperation overload ends here. Writing through an unpacked stream of its own lets T
// alone fix the width, and the new block replaces the one before.
template <class T> void ObjectOperationMessage::StoreOperand(T operand, std::uint8_t kind, std::uint8_t code, KeyId key)
{
    BitStream bits;
    NetStream stream(&bits, true, false);
    stream.Write(operand);
    bits.CopyData(data);
    dataType = kind;
    operatorCode = code;
    hashKey = key;
}

// The argument's C++ type decides what is sent: a plain 5 picks the std::int32_t overload and goes
// out as kDataLong, while 5 cast to std::int16_t goes out as kDataShort.
void ObjectOperationMessage::SetOperation(std::int8_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataChar, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::uint8_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataUChar, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::int16_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataShort, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::uint16_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataUShort, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::int32_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataLong, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::uint32_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataULong, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(std::int64_t operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataInt64, operatorCode, key);
}

void ObjectOperationMessage::SetOperation(float operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataFloat, operatorCode, key);
}

// A literal such as 1.5 lands here and is sent as a double; 1.5f takes the float overload.
void ObjectOperationMessage::SetOperation(double operand, std::uint8_t operatorCode, KeyId key)
{
    StoreOperand(operand, kDataDouble, operatorCode, key);
}

void ObjectOperationMessage::WriteOperation(NetStream& stream) const
{
    stream.Write(objectId);
    stream.Write(hashKey);
    stream.Write(operatorCode);
    stream.Write(dataType);
    // Goes last because it has no length of its own; the reader takes all that is left as the
    // operand.
    stream.WriteRaw(data.data(), static_cast<std::uint32_t>(data.size()));
}

bool ObjectOperationMessage::ReadOperation(NetStream& stream)
{
    // The data type is not checked against the block here; Execute and DumpText find a mismatch in
    // length when they decode it.
    return stream.Read(objectId) && stream.Read(hashKey) && stream.Read(operatorCode) && stream.Read(dataType) &&
           stream.ReadRaw(data);
}

void ObjectOperationMessage::Execute() const
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        return;
    }
    const bool known = objectoperation::WithOperandType(
        dataType, [&]<class T>() { objectoperation::Apply<T>(data, *object, hashKey, operatorCode); });
    if (known || dataType >= kDataPath)
    {
        return;
    }
    ErrorImpl* log = ERROR();
    log->SetSource(objectoperation::kSourceFile,
                   dataType < kDataBoolList ? objectoperation::kSingleKindLine : objectoperation::kListKindLine);
    LogConsoleFormat(log, L"ObjectOperationMessage::Execute: Unsupported datatype!");
}

std::string ObjectOperationMessage::DumpText() const
{
    std::string text = "\nObjectID = " + std::to_string(objectId) +
                       "\nHashkey = " + KEYREGISTRY()->GetKeyName(hashKey) +
                       "\nOperator = " + std::to_string(operatorCode) + "\nData = ";
    std::string operand;
    // Stays true for an unsupported type, so only a block that is too short loses the second line
    // break: a long 5 ends in 5 and two breaks, a short block in an empty operand and one break.
    bool complete = true;
    const bool known = objectoperation::WithOperandType(dataType, [&]<class T>()
                                                        { complete = objectoperation::DataText<T>(data, operand); });
    if (!known)
    {
        operand = "unsupported type: " + std::to_string(dataType);
    }
    text += operand + "\n";
    if (complete)
    {
        text += "\n";
    }
    return text;
}
