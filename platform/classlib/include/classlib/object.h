#pragma once
// CObject: the class library's root of serialisable classes, and the run-time
// class record through which an archive writes and recreates them.

#include <windows.h>

#include <new>

class CArchive;
class CObject;

// One serialisable class: its name and schema as an archive stores them, and
// the creation of an empty object when an archive reads one.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();

    // A new default-constructed object; throws CMemoryException when it cannot be made.
    CObject* CreateObject() const;
};

class CObject
{
public:
    virtual ~CObject();

    // Null for a class without a run-time class.
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Stores the object's body into the archive or loads it from there.
    virtual void Serialize(CArchive& ar);

    // Classes made dynamically only (schema 0xFFFF) cannot be serialised.
    BOOL IsSerializable() const
    {
        return GetRuntimeClass() != nullptr && GetRuntimeClass()->m_wSchema != 0xFFFF;
    }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// In the class body: the run-time class and the extraction of a pointer from an archive.
#define DECLARE_SERIAL(class_name)                                                                 \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;                                         \
    static CObject* CreateObject();                                                                \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// In one source file. A class whose object cannot be made yields null from CreateObject.
#define IMPLEMENT_SERIAL(class_name, schema)                                                       \
    const CRuntimeClass class_name::class##class_name = {#class_name, schema,                     \
                                                         &class_name::CreateObject};               \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class##class_name; }       \
    CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }                  \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                           \
    {                                                                                              \
        pOb = static_cast<class_name*>(ar.ReadObject(&class_name::class##class_name));             \
        return ar;                                                                                 \
    }

// A class whose objects can be made by its run-time class (its name and
// CreateObject), without serialisation.
#define DECLARE_DYNCREATE(class_name)                                                              \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;                                         \
    static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    const CRuntimeClass class_name::class##class_name = {#class_name, 0xFFFF,                      \
                                                         &class_name::CreateObject};               \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class##class_name; }       \
    CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
