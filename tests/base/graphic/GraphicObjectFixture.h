#pragma once
// Graphic objects over a small cast: "model/thing" (a scene file) shown by a test variant that
// clones the entry's scene as the scene variant does; the tree has a node "mount", an opaque part "body:3", a blended
// "glass" and a "wing:x", all textured with "rock.dds"; the attachment scene "extra/hat" (root > "mount" > "hat" >
// "hat:1"); the root picture "warning"; a 6 x 4 TGA picture "model/sign"; and textures in "model": a, b, rock_n,
// rock_h, rock_dyn, repl1, repl2.
#include "GraphicDataFixture.h"
#include "base/graphic/objects/GraphicObject.h"

#include <string>

class NiGeometry;

class SceneTestObject : public GraphicObject
{
public:
    using GraphicObject::GraphicObject;
    bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName) override;
    // The geometry of that name under root.
    NiGeometry* Geometry(const char* geometryName) const;

    std::wstring lastNormalMapName;
};

class GraphicObjectFixture : public GraphicDataFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded test object of "model/thing".
    NiPointer<SceneTestObject> LoadedThing();
    std::uint32_t UseCount(const std::wstring& name, const std::wstring& folder) const;
    // The texture of the image entry (null when it is not loaded).
    NiTexture* EntryTexture(const std::wstring& name, const std::wstring& folder) const;

    static std::string ThingSceneBytes();
    static std::string HatSceneBytes();
    static std::string SaveScene(NiNode* top);
    // A width x height 24-bit TGA of one colour.
    static std::string TgaBytes(std::uint16_t width, std::uint16_t height);

    GraphicData* graphicData = nullptr;
};

// The base map's texture and shader map `index`'s texture of a geometry (null when none).
NiTexture* BaseTexture(NiGeometry* geometry);
NiTexture* ShaderMapTexture(NiGeometry* geometry, std::uint32_t index);
