/*
 * Keeps a binary shader's records in memory and moves them to and from its file layout. Both Load
 * overloads only bring the bytes in; LoadBinary then runs LoadRecords and keeps the reason for a
 * failure, while Save builds the whole image with SaveBinary before it opens the target.
 * SaveBinary and LoadRecords walk the same sequence of fields, so a change to one needs the
 * matching change in the other. Requirements met while loading widen the version ranges, and
 * BuildDescription later puts those ranges, the attributes and the implementations into one cached
 * description.
 */
#include "engine/shaderlibs/NSBShader.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NSBStreamContext.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <vector>

NSBShader::~NSBShader()
{
    ShaderDebugMessage("Killing NSBShader %s\n", m_kName.c_str());
}

// The minimums start at 0xFFFFFFFF and the maximums at 0, so the first call sets both ends of each
// range. Pixel versions 0xFFFF0300 and then 0xFFFF0200 leave a minimum of 0xFFFF0200 and a maximum
// of 0xFFFF0300. The ranges only widen; no requirement is taken out again.
void NSBShader::IncludeRequirements(const NSBHardwareRequirements& requirements)
{
    m_uiMinPSVersion = std::min(m_uiMinPSVersion, requirements.m_uiPSVersion);
    m_uiMaxPSVersion = std::max(m_uiMaxPSVersion, requirements.m_uiPSVersion);
    m_uiMinVSVersion = std::min(m_uiMinVSVersion, requirements.m_uiVSVersion);
    m_uiMaxVSVersion = std::max(m_uiMaxVSVersion, requirements.m_uiVSVersion);
    m_uiMinUserVersion = std::min(m_uiMinUserVersion, requirements.m_uiUserVersion);
    m_uiMaxUserVersion = std::max(m_uiMaxUserVersion, requirements.m_uiUserVersion);
    // Platform bits accumulate, so the result covers a platform as soon as one implementation
    // lists it.
    m_uiPlatformFlags |= requirements.m_uiPlatformFlags;
}

NSBPackingDef* NSBShader::GetPackingDef(const std::string& name, bool create)
{
    for (const auto& definition : m_kPackingDefs)
    {
        if (definition->GetName() == name)
        {
            return definition.get();
        }
    }
    if (!create)
    {
        return nullptr;
    }
    // Goes to the end because SaveBinary writes in vector order. The returned pointer survives
    // later growth of the vector, since only the owning pointers move.
    m_kPackingDefs.push_back(std::make_unique<NSBPackingDef>(name));
    return m_kPackingDefs.back().get();
}

void NSBShader::PutPackingDef(std::unique_ptr<NSBPackingDef> definition)
{
    for (auto& existing : m_kPackingDefs)
    {
        if (existing->GetName() == definition->GetName())
        {
            // The new definition takes over the old one's position in the file order. The old one
            // is destroyed, so pointers obtained earlier for that name must not be used any more.
            existing = std::move(definition);
            return;
        }
    }
    m_kPackingDefs.push_back(std::move(definition));
}

// A name that already exists wins, and the index passed in is then ignored. Otherwise the list
// grows as far as needed: with one record and index 3, records 1, 2 and 3 are added and the last
// gets the name. An index below the count renames the record already there and keeps its other
// contents.
NSBImplementation* NSBShader::GetImplementation(const std::string& name, bool create, std::uint32_t index)
{
    for (const auto& implementation : m_kImplementations)
    {
        if (implementation && implementation->GetName() == name)
        {
            return implementation.get();
        }
    }
    if (!create)
    {
        return nullptr;
    }
    // Slots below the index are filled, so that every written position has a record.
    while (m_kImplementations.size() <= index)
    {
        m_kImplementations.push_back(std::make_unique<NSBImplementation>());
        m_kImplementations.back()->SetIndex(static_cast<std::uint32_t>(m_kImplementations.size() - 1));
    }
    NSBImplementation* implementation = m_kImplementations[index].get();
    implementation->SetName(name);
    implementation->SetIndex(index);
    return implementation;
}

bool NSBShader::SaveBinary(NiBinaryStream& stream) const
{
    return SaveBinary(stream, kNSBVersionCurrent);
}

bool NSBShader::SaveBinary(NiBinaryStream& stream, std::uint32_t version) const
{
    // The context carries the target version, which its Has test uses to leave out fields that an
    // older layout lacks. The nested records are written through the same context.
    NSBStreamContext context(stream, version);
    if (!context.WriteU32(kNSBMagic) || !context.WriteU32(version) || !context.WriteText(m_kName) ||
        !context.WriteText(m_kDescription) ||
        (context.Has(kNSBVersion16) && !SaveOptionalDataSet(context, m_spUserData)) ||
        !m_kGlobalAttributes.SaveBinary(context) || !m_kAttributes.SaveBinary(context) ||
        !context.WriteU32(GetPackingDefCount()))
    {
        return false;
    }
    for (const auto& definition : m_kPackingDefs)
    {
        if (!definition->SaveBinary(context))
        {
            return false;
        }
    }
    if (!context.WriteU32(GetImplementationCount()))
    {
        return false;
    }
    for (const auto& implementation : m_kImplementations)
    {
        if (!implementation->SaveBinary(context))
        {
            return false;
        }
    }
    return true;
}

bool NSBShader::LoadBinary(NiBinaryStream& stream)
{
    NSBStreamContext context(stream, 0);
    const bool loaded = LoadRecords(context);
    // A failure without a message from the context still gets a text, so an empty load error means
    // success once a load has run.
    m_kLoadError = loaded ? std::string() : (context.Error().empty() ? "unreadable file" : context.Error());
    return loaded;
}

// Expects a newly made object: implementations are appended and the version ranges only widen, so
// earlier contents would mix with the file's.
bool NSBShader::LoadRecords(NSBStreamContext& context)
{
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!context.ReadU32(magic, "the header"))
    {
        return false;
    }
    // Tested before the version is read, so that a foreign file is reported as such and not as a
    // version problem.
    if (magic != kNSBMagic)
    {
        return context.Fail("not a binary shader file");
    }
    if (!context.ReadU32(version, "the header"))
    {
        return false;
    }
    if (version > kNSBVersionCurrent)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "version 0x%08x is newer than this reader", version);
        return context.Fail(text);
    }
    // Must come before the first Has test, because the context was made with version 0 and the
    // optional fields depend on the file's own version.
    context.SetVersion(version);
    if (!context.ReadText(m_kName, "the header") || !context.ReadText(m_kDescription, "the header") ||
        (context.Has(kNSBVersion16) && !LoadOptionalDataSet(context, m_spUserData)) ||
        !m_kGlobalAttributes.LoadBinary(context) || !m_kAttributes.LoadBinary(context))
    {
        return false;
    }
    std::uint32_t count = 0;
    if (!context.ReadU32(count, "the packing definitions"))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto definition = std::make_unique<NSBPackingDef>();
        if (!definition->LoadBinary(context))
        {
            return false;
        }
        // Of two definitions with the same name the later one stays, so fewer may be held than the
        // file's count says.
        PutPackingDef(std::move(definition));
    }
    if (!context.ReadU32(count, "the implementations"))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto implementation = std::make_unique<NSBImplementation>();
        if (!implementation->LoadBinary(context))
        {
            return false;
        }
        // Requirements are optional; an implementation without them leaves the ranges as they are.
        if (implementation->Requirements())
        {
            IncludeRequirements(*implementation->Requirements());
        }
        m_kImplementations.push_back(std::move(implementation));
    }
    return true;
}

bool NSBShader::Save(const char* path) const
{
    if (!path || !*path)
    {
        return false;
    }
    // Written whole beside the target and put in its place at once: a failed write never leaves
    // half a shader file where a good one was.
    NiMemStream bytes;
    if (!SaveBinary(bytes))
    {
        return false;
    }
    win32::SafeFileWriter writer(win32::Cp1252ToWide(path));
    // The order matters: Commit is reached only after the open and the full write have succeeded.
    return writer.Open() && writer.Write(bytes.GetBuffer(), bytes.GetSize()) && writer.Commit();
}

bool NSBShader::Load(const char* path)
{
    // A null path gives a null file and so ends in the same error as a file that cannot be opened.
    std::unique_ptr<NiFile> file(path ? CreateNiFile(path, NiFile::READ_ONLY, NiFileDefaultBufferSize) : nullptr);
    if (!file || !file->IsGood())
    {
        m_kLoadError = "cannot open the file";
        return false;
    }
    return LoadBinary(*file);
}

bool NSBShader::Load(const std::wstring& path)
{
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
    {
        m_kLoadError = "cannot open the file";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[NiFileDefaultBufferSize];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
    {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    // The memory stream takes a 32-bit size; without this test the cast below would cut a larger
    // size down and only part of the file would be read.
    if (bytes.size() > 0xFFFFFFFFu)
    {
        m_kLoadError = "file too large";
        return false;
    }
    NiMemStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return LoadBinary(stream);
}

NiShaderDesc* NSBShader::BuildDescription()
{
    // The description is built once, so changes made to the shader after the first call do not
    // show in it.
    if (m_spDescription)
    {
        return m_spDescription;
    }
    m_spDescription = new NiShaderDesc;
    NiShaderDesc* description = m_spDescription;
    description->ReplaceName(m_kName.c_str());
    description->ReplaceDescription(m_kDescription.c_str());
    description->IncludePixelShaderVersion(m_uiMinPSVersion);
    description->IncludePixelShaderVersion(m_uiMaxPSVersion);
    description->IncludeVertexShaderVersion(m_uiMinVSVersion);
    description->IncludeVertexShaderVersion(m_uiMaxVSVersion);
    description->IncludeUserVersion(m_uiMinUserVersion);
    description->IncludeUserVersion(m_uiMaxUserVersion);
    description->AllowPlatforms(m_uiPlatformFlags);
    for (std::uint32_t i = 0; i < m_kAttributes.GetAttributeCount(); ++i)
    {
        NiShaderAttributeDesc* copy = new NiShaderAttributeDesc;
        copy->CopyFromAttribute(*m_kAttributes.AttributeAt(i));
        description->AppendAttribute(copy);
    }
    description->StoreImplementationCount(GetImplementationCount());
    // The shader-wide bone limit and tangent method come from implementation 0 alone; without
    // requirements there, neither is stored.
    if (const NSBImplementation* first = GetImplementationByIndex(0); first && first->Requirements())
    {
        description->StoreBoneLimit(first->Requirements()->m_uiBonesPerPartition);
        description->StoreTangentFrameMethod(first->Requirements()->m_uiBinormalTangentMethod);
    }
    for (std::uint32_t i = 0; i < GetImplementationCount(); ++i)
    {
        NSBImplementation* implementation = m_kImplementations[i].get();
        // An implementation without requirements is described with the values of a
        // default-constructed set, so each index still gets an entry.
        const NSBHardwareRequirements requirements =
            implementation->Requirements() ? *implementation->Requirements() : NSBHardwareRequirements();
        auto* entry = new NiShaderRequirementDesc;
        entry->ReplaceName(implementation->GetName().c_str());
        entry->ReplaceDescription(implementation->GetDescription().c_str());
        entry->IncludePixelShaderVersion(requirements.m_uiPSVersion);
        entry->IncludeVertexShaderVersion(requirements.m_uiVSVersion);
        entry->IncludeUserVersion(requirements.m_uiUserVersion);
        entry->AllowPlatforms(requirements.m_uiPlatformFlags);
        entry->StoreBoneLimit(requirements.m_uiBonesPerPartition);
        entry->StoreTangentFrameMethod(requirements.m_uiBinormalTangentMethod);
        entry->StoreAllowsSoftwareFallback(requirements.m_bSoftwareVPFallback);
        entry->StoreNeedsSoftwareVertexProcessing(requirements.m_bSoftwareVPRequired);
        description->StoreImplementationRequirements(i, entry);
    }
    return description;
}
