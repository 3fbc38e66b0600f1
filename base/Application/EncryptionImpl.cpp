#include "base/Application/EncryptionImpl.h"

#include "base/utils/File.h"
#include "base/utils/FileEncrypted.h"
#include "base/utils/Singleton.h"

#include <memory>

namespace
{
std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text)
    {
        if (ch >= L'A' && ch <= L'Z')
        {
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
        }
    }
    return text;
}

struct KindEntry
{
    const wchar_t* extension;
    const wchar_t* kind;
};

// Several extensions may share a kind, as wav and ogg share aud. Entries must be lower case,
// because lookups are made with lowered names.
constexpr KindEntry kKindTable[] = {
    {L"wav", L"aud"}, {L"ogg", L"aud"}, {L"nif", L"mod"}, {L"kf", L"ani"}, {L"kfm", L"stm"}, {L"ttf", L"eft"},
};
} // namespace

EncryptionImpl* ENCRYPTION()
{
    return AccessSingleton<EncryptionImpl>();
}

EncryptionImpl::~EncryptionImpl()
{
    ReleaseSingleton(this);
}

void EncryptionImpl::Initialize(const std::vector<std::wstring>& extensions, bool enabled, const std::wstring& key)
{
    m_enabled = enabled;
    m_kindOfExtension.clear();
    m_kinds.clear();
    m_scrambled.clear();
    m_key.clear();
    for (const KindEntry& entry : kKindTable)
    {
        m_kindOfExtension[entry.extension] = entry.kind;
        m_kinds.insert(entry.kind);
    }
    if (!enabled)
    {
        return;
    }
    m_key = key;
    for (const std::wstring& entry : extensions)
    {
        if (entry.empty())
        {
            continue;
        }
        const std::wstring extension = Lower(entry);
        const auto found = m_kindOfExtension.find(extension);
        // Listed extensions that kKindTable does not know are dropped, as there is no kind to open
        // them under.
        if (found != m_kindOfExtension.end())
        {
            // Both names are entered: "wav" gives wav to aud and aud to aud, so a file can be
            // asked for by either extension. An ogg that is not listed stays plain although it
            // shares the kind.
            m_scrambled[extension] = found->second;
            m_scrambled[found->second] = found->second;
        }
    }
}

bool EncryptionImpl::IsScrambled(const std::wstring& name) const
{
    return m_enabled && !name.empty() && m_scrambled.count(Lower(name)) != 0;
}

bool EncryptionImpl::KindOfExtension(const std::wstring& extension, std::wstring& kind) const
{
    if (!m_enabled || extension.empty())
    {
        return false;
    }
    const auto found = m_kindOfExtension.find(Lower(extension));
    if (found == m_kindOfExtension.end())
    {
        return false;
    }
    kind = found->second;
    return true;
}

bool EncryptionImpl::IsKind(const std::wstring& name) const
{
    return m_kinds.count(Lower(name)) != 0;
}

File* EncryptionImpl::OpenDataFile(const std::wstring& path) const
{
    if (path.empty())
    {
        return nullptr;
    }
    const std::wstring lowered = Lower(path);
    const std::size_t separator = lowered.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::size_t dot = lowered.rfind(L'.');
    // A dot in a folder name is no extension: in "a.b\c" the dot is at 1 and the name starts at 4,
    // so the title is "c" and the extension is empty.
    const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
    std::wstring extension = hasExtension ? lowered.substr(dot + 1) : std::wstring();
    const std::wstring title = lowered.substr(nameStart, (hasExtension ? dot : lowered.size()) - nameStart);
    std::wstring folder = separator == std::wstring::npos ? std::wstring() : lowered.substr(0, separator);

    bool scrambled = false;
    if (m_kinds.count(extension) != 0)
    {
        // A stand-in named directly is only valid when some scrambled type maps to it.
        if (m_scrambled.count(extension) == 0)
        {
            return nullptr;
        }
        scrambled = true;
    }
    else if (m_scrambled.count(extension) != 0)
    {
        // With wav scrambled, "Sound\Hit.wav" is opened as "sound\hit.aud". The whole path has
        // been lowered, and the last separator is written as a backslash below.
        extension = m_scrambled.at(extension);
        scrambled = true;
    }

    // A bare file name stays relative to the working folder rather than the drive's root.
    std::wstring opened = folder.empty() && separator == std::wstring::npos ? title : folder + L"\\" + title;
    if (hasExtension)
    {
        opened += L"." + extension;
    }

    std::unique_ptr<File> file;
    if (scrambled)
    {
        file = std::make_unique<FileEncrypted>(opened, ScrambleSettings{m_key});
    }
    else
    {
        file = std::make_unique<File>(opened, File::kRead, 0);
    }
    // On failure the unique_ptr deletes the file object; on success release() hands it to the
    // caller.
    if (!file->IsGood())
    {
        return nullptr;
    }
    return file.release();
}
