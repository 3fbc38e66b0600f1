// The saved-game node "ecosim".
#include "game/economy/EcoSimImpl.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <algorithm>
#include <string>

namespace
{
void LogMissing(std::string_view name)
{
    LogConsoleFormat(LOGSOURCE(), L"EcoSim: the saved node \"#\" is missing", std::string(name));
}

// The saved sums of one list, by saved account-type position (count of them wanted). The values
// are taken from the end of the "btag" leaf into the positions size-1, size-2, ...: a position
// for which no whole value is left keeps 0. Nothing is sized from "size".
std::vector<std::int32_t> ReadSums(XMLDocument& document, std::string_view name, std::size_t wanted)
{
    std::vector<std::int32_t> sums(wanted, 0);
    XMLEnteredElement node(document, name, true);
    if (!node)
    {
        LogMissing(name);
        return sums;
    }
    std::uint32_t size = 0;
    document.GetULong("size", size);
    if (!document.OpenVectorLong("btag"))
    {
        return sums;
    }
    // The values present, last first; their count is bounded by the file's bytes.
    std::vector<std::int32_t> fromEnd;
    fromEnd.reserve(document.FoundVectorSize());
    std::int32_t value = 0;
    while (fromEnd.size() < size && document.PopBack<XMLType::Long>(value))
    {
        fromEnd.push_back(value);
    }
    // Position i takes the value (size - 1 - i) places from the end.
    for (std::size_t i = 0; i < wanted && i < size; ++i)
    {
        const std::size_t back = size - 1 - i;
        if (back < fromEnd.size())
        {
            sums[i] = fromEnd[back];
        }
    }
    return sums;
}
} // namespace

bool EcoSimImpl::Save(XMLDocument& document) const
{
    XMLEnteredElement ecosim(document, "ecosim", false);
    if (!ecosim || !document.SetInt64("deposit", m_deposit))
    {
        return false;
    }
    const auto count = static_cast<std::uint32_t>(m_accountTypes.size());
    {
        XMLEnteredElement names(document, "accounttypelist", false);
        if (!names || !document.SetULong("size", count))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!document.SetString(std::to_string(i), m_accountTypes[i]))
            {
                return false;
            }
        }
    }
    for (const auto* sums : {&m_incomeSums, &m_outgoSums})
    {
        XMLEnteredElement list(document, sums == &m_incomeSums ? "incomeaccountlist" : "outgoaccountlist", false);
        if (!list || !document.SetULong("size", count) || !document.OpenVectorLong("btag"))
        {
            return false;
        }
        for (const std::string& type : m_accountTypes)
        {
            const auto found = sums->find(type);
            document.AppendLong(found != sums->end() ? found->second : 0);
        }
    }
    XMLEnteredElement blocked(document, "blockedaccountlist", false);
    if (!blocked || !document.SetULong("size", count))
    {
        return false;
    }
    XMLEnteredElement flags(document, "blockedaccount", false);
    const auto flagCount = static_cast<std::uint32_t>(m_blockedFlags.size());
    if (!flags || !document.SetULong("size", flagCount))
    {
        return false;
    }
    if (flagCount > 0)
    {
        XMLEnteredElement vector(document, "vector", false);
        if (!vector)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < flagCount; ++i)
        {
            if (!document.SetLong(std::to_string(i), m_blockedFlags[i]))
            {
                return false;
            }
        }
    }
    return true;
}

bool EcoSimImpl::Load(XMLDocument& document)
{
    Reset();
    std::vector<std::string> names;
    std::vector<std::int32_t> income;
    std::vector<std::int32_t> outgo;
    {
        XMLEnteredElement ecosim(document, "ecosim", true);
        if (!ecosim)
        {
            LogMissing("ecosim");
        }
        else
        {
            document.GetInt64("deposit", m_deposit);
            if (XMLEnteredElement list{document, "accounttypelist", true})
            {
                std::uint32_t size = 0;
                document.GetULong("size", size);
                // Beyond the leaves there are no names to read: a larger "size" is not trusted.
                const std::size_t count = std::min<std::size_t>(size, document.CurrentElementSize());
                if (count < size)
                {
                    LogConsoleFormat(LOGSOURCE(), L"EcoSim: # saved account types, # leaves", size, count);
                }
                names.resize(count);
                for (std::size_t i = count; i-- > 0;)
                {
                    document.GetString(std::to_string(i), names[i]);
                }
            }
            else
            {
                LogMissing("accounttypelist");
            }
            income = ReadSums(document, "incomeaccountlist", names.size());
            outgo = ReadSums(document, "outgoaccountlist", names.size());
            LoadBlockedFlags(document);
        }
    }
    if (m_blockedFlags.size() != m_accountTypes.size())
    {
        m_blockedFlags.assign(m_accountTypes.size(), 0);
    }
    // Sums follow their account type by name; types no longer there are dropped, new ones
    // start at 0 (Reset left every sum at 0).
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (const auto found = m_incomeSums.find(names[i]); found != m_incomeSums.end())
        {
            found->second = income[i];
            m_outgoSums[names[i]] = outgo[i];
        }
    }
    RefreshDepositDisplay();
    return true;
}

void EcoSimImpl::LoadBlockedFlags(XMLDocument& document)
{
    XMLEnteredElement list(document, "blockedaccountlist", true);
    if (!list)
    {
        LogMissing("blockedaccountlist");
        return;
    }
    XMLEnteredElement flags(document, "blockedaccount", true);
    if (!flags)
    {
        LogMissing("blockedaccount");
        return;
    }
    std::uint32_t size = 0;
    document.GetULong("size", size);
    // Flags go by position: a list of another length than the account types is replaced by
    // zeros anyway, so it is not read (nor sized from the file).
    if (size != m_accountTypes.size())
    {
        if (size != 0 || !m_accountTypes.empty())
        {
            LogConsoleFormat(LOGSOURCE(), L"EcoSim: # saved blocked flags for # account types", size,
                             m_accountTypes.size());
        }
        return;
    }
    if (size == 0)
    {
        return;
    }
    XMLEnteredElement vector(document, "vector", true);
    std::vector<std::int32_t> read(size, 0);
    for (std::uint32_t i = 0; vector && i < size; ++i)
    {
        if (!document.GetLong(std::to_string(i), read[i]))
        {
            return; // a failed read empties the list: every type starts unblocked
        }
    }
    if (!vector)
    {
        return;
    }
    // Only 1 means blocked; any other saved number is a free type.
    for (std::int32_t& flag : read)
    {
        flag = flag == 1 ? 1 : 0;
    }
    m_blockedFlags = std::move(read);
}
