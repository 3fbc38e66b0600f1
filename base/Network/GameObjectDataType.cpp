/*
 * Turns a change list into stream data and back: a 16-bit count, then a code and a key per entry,
 * laid out as the stream's packed flag says. Both sides must use streams of the same kind, since
 * nothing in the list records which layout was chosen. The reader weighs the count against the
 * bits left before it makes room for the entries.
 */
#include "base/Network/GameObjectDataType.h"

#include "base/Network/NetStream.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

namespace
{
// The fewest bits an entry can take: a byte and 32 bits plain; packed, seven 1 flags for the
// zero upper bytes and a short low byte (1 flag and four bits).
constexpr std::int64_t kPlainChangeBits = 8 + 32;
constexpr std::int64_t kPackedChangeBits = 7 + 1 + 4;
} // namespace

void WriteGameObjectDataChanges(NetStream& stream, const GameObjectDataChanges& changes)
{
    if (changes.size() > NetStream::kMaxListCount)
    {
        LogConsoleFormat(LOGSOURCE(), L"Change list of # entries cut to # for a netmessage",
                         static_cast<std::uint64_t>(changes.size()), NetStream::kMaxListCount);
    }
    // An overlong list keeps its first entries. The announced count and the loop below use this
    // same value, so the reader finds exactly as many entries as it was told.
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(changes.size(), NetStream::kMaxListCount));
    stream.Write(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const GameObjectDataChange& change = changes[i];
        if (stream.packed)
        {
            // The key is widened to 64 bits before the shift, which a 32-bit value could not take.
            // Code 5 with key 0x10 becomes 0x0000001000000005.
            const std::uint64_t unit = change.type | static_cast<std::uint64_t>(change.key) << 32;
            stream.Write(static_cast<std::int64_t>(unit));
        }
        else
        {
            stream.Write(change.type);
            stream.Write(change.key);
        }
    }
}

bool ReadGameObjectDataChanges(NetStream& stream, GameObjectDataChanges& changes)
{
    changes.clear();
    std::uint16_t count = 0;
    if (!stream.Read(count) || count == 0)
    {
        return true;
    }
    const std::int64_t least = stream.packed ? kPackedChangeBits : kPlainChangeBits;
    // This runs before the resize, so a bad count cannot cause a large allocation. In a packed
    // stream 10 entries need at least 120 bits; with 100 left the list is refused.
    if (count * least > stream.BitsLeft())
    {
        return false;
    }
    changes.resize(count);
    for (GameObjectDataChange& change : changes)
    {
        if (stream.packed)
        {
            std::int64_t unit = 0;
            if (!stream.Read(unit))
            {
                changes.clear();
                return false;
            }
            // The three bytes above the code are not looked at.
            change.type = static_cast<std::uint8_t>(unit & 0xFF);
            change.key = static_cast<KeyId>(static_cast<std::uint64_t>(unit) >> 32);
        }
        else if (!stream.Read(change.type) || !stream.Read(change.key))
        {
            changes.clear();
            return false;
        }
    }
    return true;
}
