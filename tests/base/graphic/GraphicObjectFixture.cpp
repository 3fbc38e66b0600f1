/*
 * Prepares a small cast of scenes and pictures and gives tests a graphic object that shows its own
 * clone of a scene. SetUp builds the scenes in memory, saves them to bytes, writes them with the
 * textures and labels, and only then starts the registry. LoadedThing loads the main object
 * through that registry; UseCount and EntryTexture look at the registry's side of the load, while
 * BaseTexture and ShaderMapTexture look at what the geometry carries.
 */
#include "GraphicObjectFixture.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

namespace
{
// The shape is returned as a raw pointer that nothing holds yet, so each caller attaches it to a
// node. The arrays are handed to the shape data and not freed here.
NiTriShape* Triangle(const char* geometryName)
{
    auto* positions = new NiPoint3[3]{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    auto* shape = new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles));
    shape->SetName(geometryName);
    return shape;
}

void Texture(NiAVObject* object, NiTexture* texture)
{
    auto* texturing = new NiTexturingProperty;
    texturing->SetBaseMapTexture(texture);
    object->AttachProperty(texturing);
}

void Alpha(NiAVObject* object, bool blended)
{
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(blended);
    object->AttachProperty(alpha);
}
} // namespace

// Works on a clone, so what a test does to the tree leaves the entry's scene as it was for other
// objects. Without an entry or a scene root it fails before lastNormalMapName is set, which then
// keeps its former value.
bool SceneTestObject::LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName)
{
    NiAVObject* top = entry ? entry->GetSceneRoot() : nullptr;
    if (!top)
    {
        return false;
    }
    lastNormalMapName = normalMapName;
    CloneContext context;
    context.m_iNameCopyMode = 1;
    NiObjectPtr copy = top->Clone(context);
    // The cast gives null when the top object is not a NiNode; the clone is then released with
    // copy.
    root = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
    if (!root)
    {
        return false;
    }
    root->UpdateTree(0.0f);
    CollectGeometry();
    return true;
}

// Null before a successful load, for an unknown name, and for a name that belongs to a plain node
// such as "mount".
NiGeometry* SceneTestObject::Geometry(const char* geometryName) const
{
    return root ? NiDynamicCast<NiGeometry>(root->FindObjectByName(geometryName)) : nullptr;
}

void GraphicObjectFixture::SetUp()
{
    GraphicDataFixture::SetUp();
    Write("cast1/model/thing.nif", ThingSceneBytes());
    Write("cast1/extra/hat.nif", HatSceneBytes());
    Write("cast1/warning.dds", "DDS ");
    Write("cast1/model/sign.tga", TgaBytes(6, 4));
    // These textures get no label, unlike the scenes and pictures listed in WriteLabels below.
    for (const char* texture : {"a", "b", "rock_n", "rock_h", "rock_dyn", "repl1", "repl2"})
    {
        Write(std::string("cast1/model/") + texture + ".dds", "DDS ");
    }
    // The same two maps as in "model" but without rock_dyn, so a folder with that file can be
    // compared with one that lacks it.
    Write("cast1/plain/rock_n.dds", "DDS ");
    Write("cast1/plain/rock_h.dds", "DDS ");
    WriteLabels({{L"model", L"thing"}, {L"model", L"sign"}, {L"extra", L"hat"}, {L".", L"warning"}});
    graphicData = Start(false);
}

void GraphicObjectFixture::TearDown()
{
    // Both systems go before the base tear-down deletes the registry.
    DeleteSingleton<CShaderSystem>();
    DeleteSingleton<GraphicSystemImpl>();
    GraphicDataFixture::TearDown();
}

NiPointer<SceneTestObject> GraphicObjectFixture::LoadedThing()
{
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    EXPECT_TRUE(object->Load(L""));
    return object;
}

// Zero means either no entry or an entry nobody uses; a test that must tell them apart has to ask
// the registry itself.
std::uint32_t GraphicObjectFixture::UseCount(const std::wstring& name, const std::wstring& folder) const
{
    const GraphicDataEntry* entry = graphicData->FindEntry(name, folder);
    return entry ? entry->useCount : 0;
}

// The pointer adds no reference; it is only good while the entry keeps its texture.
NiTexture* GraphicObjectFixture::EntryTexture(const std::wstring& name, const std::wstring& folder) const
{
    const GraphicDataEntry* entry = graphicData->FindTextureEntry(name, folder);
    return entry ? static_cast<NiTexture*>(entry->texture) : nullptr;
}

std::string GraphicObjectFixture::ThingSceneBytes()
{
    // The path points outside the temporary folder and has a capital letter, while the related
    // files are rock_n.dds, rock_h.dds and rock_dyn.dds beside the scene.
    NiPointer<NiSourceTexture> rock = NiSourceTexture::CreateFromFile("Z:\\elsewhere\\Rock.dds", TexturePrefs());
    NiNodePtr top = new NiNode;
    top->SetName("thing");
    NiNodePtr mount = new NiNode;
    mount->SetName("mount");
    top->AttachChild(mount);
    NiTriShape* body = Triangle("body:3");
    Alpha(body, false);
    Texture(body, rock);
    top->AttachChild(body);
    NiTriShape* glass = Triangle("glass");
    Alpha(glass, true);
    Texture(glass, rock);
    top->AttachChild(glass);
    // The wing has no alpha property at all, against one with blending off on the body and one
    // with blending on for the glass. It also hangs below "mount", one level deeper than the other
    // two.
    NiTriShape* wing = Triangle("wing:x");
    Texture(wing, rock);
    mount->AttachChild(wing);
    return SaveScene(top);
}

std::string GraphicObjectFixture::SaveScene(NiNode* top)
{
    NiStream stream;
    stream.InsertTopObject(top);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

std::string GraphicObjectFixture::HatSceneBytes()
{
    NiNodePtr top = new NiNode;
    top->SetName("hatroot");
    NiNodePtr mount = new NiNode;
    mount->SetName("mount");
    top->AttachChild(mount);
    NiNodePtr hat = new NiNode;
    hat->SetName("hat");
    mount->AttachChild(hat);
    NiTriShape* brim = Triangle("hat:1");
    // The temporary smart pointer lives to the end of the statement and so keeps the texture alive
    // while the property takes it.
    Texture(brim,
            NiPointer<NiSourceTexture>(NiSourceTexture::CreateFromFile("Z:\\elsewhere\\felt.dds", TexturePrefs())));
    hat->AttachChild(brim);
    return SaveScene(top);
}

// Size fields are little-endian: a width of 300 is stored as 0x2C, 0x01. For 6 x 4 the header's 18
// bytes are followed by 6 * 4 * 3 = 72 pixel bytes, 90 in all.
std::string GraphicObjectFixture::TgaBytes(std::uint16_t width, std::uint16_t height)
{
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 24;
    bytes.append(static_cast<std::size_t>(width) * height * 3, '\x40');
    return bytes;
}

NiTexture* BaseTexture(NiGeometry* geometry)
{
    auto* texturing = static_cast<NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
    return texturing && texturing->GetBaseMap() ? static_cast<NiTexture*>(texturing->GetBaseMap()->m_spTexture)
                                                : nullptr;
}

// Null as well when the geometry has no texturing property or no map at that index.
NiTexture* ShaderMapTexture(NiGeometry* geometry, std::uint32_t index)
{
    auto* texturing = static_cast<NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
    NiTexturingProperty::ShaderMap* map = texturing ? texturing->GetShaderMapAt(index) : nullptr;
    return map ? static_cast<NiTexture*>(map->m_spTexture) : nullptr;
}
