#pragma once
// The resource-file registry: which data file types ship scrambled and under which resource
// kind (the extension of the scrambled stand-in), and the one place data files are opened
// plain or scrambled accordingly.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class File;

class EncryptionImpl
{
public:
    EncryptionImpl() = default;
    ~EncryptionImpl();
    EncryptionImpl(const EncryptionImpl&) = delete;
    EncryptionImpl& operator=(const EncryptionImpl&) = delete;

    // extensions: the version file's list of scrambled types; without `enabled` the key is
    // dropped and nothing counts as scrambled.
    void Initialize(const std::vector<std::wstring>& extensions, bool enabled, const std::wstring& key);

    // An extension or a kind, in any case.
    bool IsScrambled(const std::wstring& name) const;
    bool KindOfExtension(const std::wstring& extension, std::wstring& kind) const;
    bool IsKind(const std::wstring& name) const;

    // The caller owns the returned file; null when it cannot be opened or does not check.
    File* OpenDataFile(const std::wstring& path) const;

    bool IsEnabled() const { return m_enabled; }

private:
    bool m_enabled = false;
    std::wstring m_key;
    std::unordered_map<std::wstring, std::wstring> m_kindOfExtension;
    std::unordered_set<std::wstring> m_kinds;
    // Scrambled extensions and their kinds, each mapped to its kind.
    std::unordered_map<std::wstring, std::wstring> m_scrambled;
};

EncryptionImpl* ENCRYPTION();
