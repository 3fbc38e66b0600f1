#pragma once
// OpenAL buffers shared between sound objects: clones of a static sound play the one buffer its
// file was loaded into, each clone counting one reference, and the last one out deletes it.
// Reached from the main thread while loading and unloading, or under the device lock.
#include <cstdint>
#include <map>

// Buffer name -> references.
std::map<std::uint32_t, std::int32_t>& BufferRefCounts();

// Generates count buffers into names and counts one reference to each; false (nothing counted)
// when OpenAL refuses them.
bool GenBuffers(std::int32_t count, std::uint32_t* names);
void RetainBuffers(std::int32_t count, const std::uint32_t* names);
// Drops one reference to each; a buffer whose count reaches 0, or that was never counted, is
// deleted. Name 0 (no buffer) is skipped.
void ReleaseBuffers(std::int32_t count, const std::uint32_t* names);
