#pragma once
// The byte-block tail of the ground and object-update messages. The block is written into a
// stream of its own (with the message stream's `packed` setting), kept by the message as whole
// bytes, the last byte padded with zero bits, and appended to the message stream without a
// length. Reading takes every whole byte left and reads the block through a view of it. A tail
// runs to the end of its stream, so a message with one must be the last thing in its stream.
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <cstdint>
#include <vector>

// writeBlock(NetStream&) fills the block; the copy goes into `block` and onto the stream.
template <class WriteBlock>
void WriteMessageTail(NetStream& stream, std::vector<std::uint8_t>& block, WriteBlock writeBlock)
{
    // Starts in the stream's inline buffer; only large blocks reach the heap.
    BitStream blockBits;
    NetStream blockStream(&blockBits, true, stream.packed);
    writeBlock(blockStream);
    blockBits.CopyData(block);
    stream.WriteRaw(block.data(), static_cast<std::uint32_t>(block.size()));
}

// The rest of the stream into `block`, then readBlock(NetStream&) over it; its result, or false
// when the stream has no bit stream.
template <class ReadBlock>
bool ReadMessageTail(NetStream& stream, std::vector<std::uint8_t>& block, ReadBlock readBlock)
{
    if (!stream.ReadRaw(block))
    {
        return false;
    }
    BitStream view(BitStreamView{}, block.data(), static_cast<std::uint32_t>(block.size()));
    NetStream blockStream(&view, true, stream.packed);
    return readBlock(blockStream);
}
