#pragma once
// The static type record of an engine class: its name (the name scene files store) and the
// record of its direct base. Records are compared by address.

struct ClassTypeRecord
{
    const char* m_pcName;
    const ClassTypeRecord* m_pkBaseRecord;
};

// Fills a class's record with its name and its base's record (null for a root class). It is
// constant, so every record is complete before any dynamic initialiser runs and reads it.
constexpr ClassTypeRecord InitClassTypeRecord(const char* className, const ClassTypeRecord* baseRecord)
{
    return ClassTypeRecord{className, baseRecord};
}

#define NI_DECLARE_TYPE_RECORD                                                                                         \
public:                                                                                                                \
    static const ClassTypeRecord ms_kTypeRecord;                                                                       \
    const ClassTypeRecord* GetTypeRecord() const override;

#define NI_IMPLEMENT_TYPE_RECORD(classname, basename)                                                                  \
    constinit const ClassTypeRecord classname::ms_kTypeRecord =                                                        \
        InitClassTypeRecord(#classname, &basename::ms_kTypeRecord);                                                    \
    const ClassTypeRecord* classname::GetTypeRecord() const                                                            \
    {                                                                                                                  \
        return &ms_kTypeRecord;                                                                                        \
    }
