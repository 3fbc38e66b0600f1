#pragma once
// The GL buffer that user-pointer draws copy their vertices or indices into. Uploads follow one
// another through the buffer: each takes the next free range, written through an unsynchronised
// mapping, so an upload never waits for the draws before it and never gets fresh storage of its
// own. When the rest of the buffer is too small, the storage is orphaned (the GL keeps the old one
// for the draws still reading it) and writing starts again at the front.
#include <cstddef>

namespace d3d9
{
// The device's first sizes for user-pointer vertices and indices: room for a few frames of GUI
// quads before the storage is replaced; a larger upload grows the buffer.
inline constexpr std::size_t kUserVertexStreamBytes = std::size_t{4} << 20;
inline constexpr std::size_t kUserIndexStreamBytes = std::size_t{1} << 20;

class StreamingBuffer
{
public:
    // Needs the device's GL context current, as do the calls below.
    void Create(unsigned target, std::size_t capacity);
    void Destroy();
    // Copies `size` bytes to an offset that is a multiple of `alignment` (a power of two) and
    // answers that offset; the buffer stays bound to its target. Answers ~0 when the GL refuses.
    std::size_t Upload(const void* data, std::size_t size, std::size_t alignment);
    unsigned Name() const { return m_name; }

private:
    void Orphan(std::size_t capacity);

    unsigned m_name = 0;
    unsigned m_target = 0;
    std::size_t m_capacity = 0;
    std::size_t m_head = 0;
};
} // namespace d3d9
