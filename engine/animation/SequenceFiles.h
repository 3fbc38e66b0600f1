#pragma once
// Sequences of the older form taken from loaded sequence files.
#include "engine/animation/NiSequence.h"

#include <cstdint>

class NiSequenceStreamHelper;
class NiStream;

// The sequence of the top object at the index: an NiSequence itself from 4.1.0.3 on, else one
// assembled from an NiSequenceStreamHelper (which gives up its extra data and controllers). A
// given name replaces the stored one. Null when the object is missing or of another kind.
NiSequencePtr SequenceFromStream(NiStream& stream, std::uint32_t index, const char* name);
// Assembles a sequence from an old file's helper, which gives up its extra data and the
// controllers paired with names; a name not given takes the helper's.
NiSequencePtr SequenceFromHelper(NiSequenceStreamHelper& helper, const char* name);
// Loads the file and takes its sequence; null (with a logged reason) when either fails.
NiSequencePtr LoadSequenceFromFile(const char* path, std::uint32_t index, const char* name);
