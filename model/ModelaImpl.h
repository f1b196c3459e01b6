#pragma once
// Turning ids into model objects through the calling thread's object manager,
// with the check that each object is of the class the caller expects.

#include <memory>
#include <string>
#include <vector>

#include "IecObjManager.h"
#include "IecObject.h"
#include "IllegalStateException.h"
#include "MemoryException.h"
#include "ModelaEngine.h"

namespace Modela {

namespace ModelaImpl {

const char kFile[] = "ModelaImpl";
const int kLineObjectsVector = 83;
const int kLineObjectMissing = 215;
const int kLineInterfacesVector = 140;
const int kLineInterfaceMissing = 281;

[[noreturn]] inline void ThrowNotReturned(const char* typeName, int line)
{
    throw YAV::CIllegalStateException(
        (std::string(typeName) + " object expected to be returned by CIecObjManager::FindIecObject.").c_str(), kFile,
        line);
}

template <class T>
std::unique_ptr<std::vector<T*>> CreateVector(const char* typeName, int line)
{
    const std::string text = std::string("Cannot create ") + typeName + "* vector.";
    return Create<std::vector<T*>>(kFile, {text.c_str(), line});
}

// The object of (id, kind) as a T; null for kind IEC_OBJ_NULL.
template <class T>
T* Find(CIecObjManager* pManager, const COid& oid, IEC_OBJECT_TYPE kind, const char* typeName, int line)
{
    if (kind == IEC_OBJ_NULL)
        return nullptr;
    T* p = dynamic_cast<T*>(pManager->FindIecObject(oid, kind));
    if (!p)
        ThrowNotReturned(typeName, line);
    return p;
}

} // namespace ModelaImpl

// The object of (id, kind) as a T; a missing object or one of another class
// raises CIllegalStateException with the failure's text.
template <class T>
T* FindAs(const COid& oid, IEC_OBJECT_TYPE kind, const char* file, SFailure failure)
{
    T* p = dynamic_cast<T*>(CIecObjManager::GetInstance()->FindIecObject(oid, kind));
    if (!p)
        throw YAV::CIllegalStateException(failure.text, file, failure.line);
    return p;
}

template <class T>
T* FindAs(ObjectId id, IEC_OBJECT_TYPE kind, const char* file, SFailure failure)
{
    return FindAs<T>(COid(id, false), kind, file, failure);
}

// Appends the objects of the ids (a null pointer each for kind IEC_OBJ_NULL).
inline void AppendObjects(std::vector<CIecObject*>& objects, const std::vector<ObjectId>& ids,
                          const char* typeName, IEC_OBJECT_TYPE kind)
{
    if (objects.capacity() < objects.size() + ids.size())
        objects.reserve(objects.size() + ids.size());
    CIecObjManager* pManager = CIecObjManager::GetInstance();
    for (ObjectId id : ids)
        objects.push_back(ModelaImpl::Find<CIecObject>(pManager, COid(id, false), kind, typeName,
                                                       ModelaImpl::kLineObjectMissing));
}

// Appends the objects of an (id, kind) list as T (a null pointer each for kind IEC_OBJ_NULL).
template <class T>
void AppendInterfaces(std::vector<T*>& objects, const TVectorOidAndTypes& list, const char* typeName)
{
    objects.reserve(objects.size() + list.size());
    CIecObjManager* pManager = CIecObjManager::GetInstance();
    for (const COidAndType& element : list)
        objects.push_back(ModelaImpl::Find<T>(pManager, element.GetOid(), element.GetType(), typeName,
                                              ModelaImpl::kLineInterfaceMissing));
}

// The objects of the ids as T.
template <class T>
std::unique_ptr<std::vector<T*>> ToObjects(const std::vector<ObjectId>& ids, const char* typeName,
                                           IEC_OBJECT_TYPE kind)
{
    std::unique_ptr<std::vector<T*>> objects = ModelaImpl::CreateVector<T>(typeName, ModelaImpl::kLineObjectsVector);
    objects->reserve(ids.size());
    CIecObjManager* pManager = CIecObjManager::GetInstance();
    for (ObjectId id : ids)
        objects->push_back(
            ModelaImpl::Find<T>(pManager, COid(id, false), kind, typeName, ModelaImpl::kLineObjectMissing));
    return objects;
}

// The objects of an (id, kind) list as the interface T.
template <class T>
std::unique_ptr<std::vector<T*>> ToInterfaces(const TVectorOidAndTypes& list, const char* typeName)
{
    std::unique_ptr<std::vector<T*>> objects =
        ModelaImpl::CreateVector<T>(typeName, ModelaImpl::kLineInterfacesVector);
    AppendInterfaces(*objects, list, typeName);
    return objects;
}

} // namespace Modela
