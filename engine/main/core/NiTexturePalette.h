#pragma once
// Where texture objects of a scene find textures that are loaded already, by file name.
#include "engine/main/core/NiObject.h"

#include <string>
#include <unordered_map>

class NiTexturePalette : public NiRefObject
{
public:
    // The texture stored under the name, without a new reference, or null.
    virtual NiObject* GetTexture(const char* name, const NiObject* skip) = 0;
    virtual void SetTexture(const char* name, NiObject* texture) = 0;
    virtual void SetSearchGlobalTextures(bool search) = 0;
    virtual bool GetSearchGlobalTextures() const = 0;
};

class NiDefaultTexturePalette : public NiTexturePalette
{
public:
    explicit NiDefaultTexturePalette(bool searchGlobalTextures = false) : m_bSearchGlobal(searchGlobalTextures) {}

    NiObject* GetTexture(const char* name, const NiObject* skip) override;
    void SetTexture(const char* name, NiObject* texture) override;
    void SetSearchGlobalTextures(bool search) override { m_bSearchGlobal = search; }
    bool GetSearchGlobalTextures() const override { return m_bSearchGlobal; }

    // The texture library installs the search over its list of all textures: the first source
    // texture other than the one to skip whose file name matches without regard to case.
    using GlobalSearchFunction = NiObject* (*)(const char* name, const NiObject* skip);
    static void SetGlobalSearchFunction(GlobalSearchFunction function);

private:
    std::unordered_map<std::string, NiObjectPtr> m_kHash{37};
    bool m_bSearchGlobal;
};
