/*
 * Looks up a data object by name and folder in the store and keeps the game object it yields;
 * construction and Set both end in Resolve.
 */
#include "base/data/DataObjectRef.h"

#include "base/data/DataImpl.h"

DataObjectRef::DataObjectRef(const std::wstring& objectName, const std::wstring& folder)
    : m_objectName(objectName), m_folder(folder)
{
    Resolve();
}

bool DataObjectRef::Resolve()
{
    m_object.Release();
    return DATA()->GetObject(m_object, m_objectName, m_folder);
}

bool DataObjectRef::Set(const std::wstring& objectName, const std::wstring& folder)
{
    if (&objectName != &m_objectName)
    {
        m_objectName = objectName;
    }
    if (&folder != &m_folder)
    {
        m_folder = folder;
    }
    return Resolve();
}

bool DataObjectExists(const std::wstring& objectName, const std::wstring& folder)
{
    // The store takes the folder first, and the query also moves its listing position.
    return DATA()->SelectObject(folder, objectName);
}
