#pragma once
// What a graphic object keeps of a texture replacement, of an attachment (another scene graphic
// hung into the object at a named node) and of a numbered part that attachments may hide.
#include "base/graphic/objects/GraphicObjectTextureSlots.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/scene/NiNode.h"

#include <cstdint>
#include <string>
#include <vector>

class NiGeometry;

struct GraphicObjectTextureReplacement
{
    std::wstring name;
    std::wstring folder;
    std::int32_t shaderMapId = 0;
    std::int32_t slot = 0;
    bool onOneGeometry = false;
    // The serial number of the texture's graphic-data entry, -1 when there is none.
    std::int32_t textureNumber = -1;
    // Whether the replacement counted a use of its texture's entry (released with it).
    bool resourceHeld = false;
};

// What the graphic system tells Attach; the graphic system's own fields join it later.
struct GraphicAttachSettings
{
    // The node of the attachment's scene that is hung into the object, with its subtree, under
    // the object's node named like the source node's parent.
    std::string sourceNode;
};

struct Attachment
{
    std::int32_t baseShader = 0;
    std::int32_t shader = 0;
    NiAVObjectPtr node;
    NiNodePtr parent;
    std::wstring name;
    std::wstring folder;
    std::vector<std::int32_t> hiddenParts;
    GraphicObjectTextureSlots textureSlots;
    bool texturesDirty = false;
    // One of the actor variant's variant attachments, which Detach refuses.
    bool variant = false;
    std::vector<NiAVObjectPtr> boneLevelNodes;
};

struct GraphicObjectHiddenPart
{
    NiGeometry* geometry = nullptr;
    std::uint8_t hideCount = 0;
};
