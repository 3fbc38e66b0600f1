/*
 * Fills the placeholders of a language text with the needed and the offered shader versions.
 */
#include "base/Application/ShaderRequirementsText.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/LogFormat.h"

std::wstring BuildShaderRequirementsText(const std::wstring& placeholder, float vertexShaderVersion,
                                         float pixelShaderVersion)
{
    std::wstring text = LANGUAGE()->GetText(L"ShaderRequirements").textual;
    // An empty search text is found at every position, so the numbers would be inserted into the
    // message.
    if (placeholder.empty())
    {
        return text;
    }
    std::size_t from = 0;
    for (const float version : {1.1f, 1.1f, vertexShaderVersion, pixelShaderVersion})
    {
        const std::size_t pos = text.find(placeholder, from);
        if (pos == std::wstring::npos)
        {
            break;
        }
        const std::wstring value = FloatToWString(version);
        text.replace(pos, placeholder.size(), value);
        // Searching goes on behind the inserted number, so its own characters are never taken for
        // a placeholder.
        from = pos + value.size();
    }
    return text;
}
