#pragma once
// A request for one change to one typed variable of one game object: add to, subtract from,
// multiply, divide or set a single variable, or append to, erase from or clear a list variable
// (ObjectOperator codes). The operand travels as a small byte block in the plain form of its kind
// (data-type codes 1 to 9: char, unsigned char, short, unsigned short, long, unsigned long,
// 64-bit integer, float, double); for list operators the kind is the list's element kind. The
// common part of the client's and the location service's object-operation messages.
//
// On the wire: object id and key in the 32-bit form, operator and data type as bytes, then the
// block as a raw tail, so an operation is always the last thing in its stream.
#include "base/GameObject/KeyId.h"
#include "base/Network/GameObjectDataType.h"

#include <cstdint>
#include <string>
#include <vector>

class NetStream;

class ObjectOperationMessage
{
public:
    virtual ~ObjectOperationMessage() = default;

    // Writes the operand into a new block in its plain form and sets the data type of its kind,
    // the operator and the key; the caller sets objectId.
    void SetOperation(std::int8_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::uint8_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::int16_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::uint16_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::int32_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::uint32_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(std::int64_t operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(float operand, std::uint8_t operatorCode, KeyId key);
    void SetOperation(double operand, std::uint8_t operatorCode, KeyId key);

    void WriteOperation(NetStream& stream) const;
    // False when a field cannot be read; the block is every whole byte left.
    bool ReadOperation(NetStream& stream);

    // Applies the operation to the object through GameObject::ApplyOperator or ApplyListOperator.
    // Nothing happens for an unknown object or a block shorter than the operand; data types 0
    // and 10 to 30 are refused with a console line; 31 and above do nothing.
    void Execute() const;
    // The lines the message dumps append: object, key name, operator and operand.
    std::string DumpText() const;

    std::uint32_t objectId = 0;
    std::uint8_t operatorCode = 0;
    std::uint8_t dataType = 0;
    KeyId hashKey = 0;
    std::vector<std::uint8_t> data;

private:
    template <class T> void StoreOperand(T operand, std::uint8_t kind, std::uint8_t code, KeyId key);
};
