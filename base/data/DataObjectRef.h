#pragma once
// A reference to a data-store object by object name and folder, holding the object's game
// object once resolved. Every reference to the same data object shares one game object.
#include "base/GameObject/GameObjectPtr.h"

#include <string>

class DataObjectRef
{
public:
    DataObjectRef() = default;
    // Resolves at once; a failed resolution leaves the reference empty, unreported.
    DataObjectRef(const std::wstring& objectName, const std::wstring& folder);
    virtual ~DataObjectRef() = default;

    DataObjectRef(const DataObjectRef&) = default;
    DataObjectRef& operator=(const DataObjectRef&) = default;

    // Drops the held object, then asks the data store (names are lower-cased there).
    bool Resolve();
    bool Set(const std::wstring& objectName, const std::wstring& folder);

    const GameObjectPtr& GetObject() const { return m_object; }
    GameObject* operator->() const { return m_object.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_object); }
    const std::wstring& GetObjectName() const { return m_objectName; }
    const std::wstring& GetFolder() const { return m_folder; }

private:
    GameObjectPtr m_object;
    std::wstring m_objectName;
    std::wstring m_folder;
};

// Whether the store catalogued the object; names compare exactly (pass lower case).
bool DataObjectExists(const std::wstring& objectName, const std::wstring& folder);
