#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineRecords.h"
#include "EngineTypes.h"
#include "IecObjExtension.h"
#include "ModelaEngine.h"
#include "Object.h"
#include "Uda.h"

namespace Modela {

class CIecResource;
class IIecObjectVisitor;

// The model object of one engine object, known by its id and kind. Nothing is
// read from the engine on construction; every value is read on first request
// and kept until the object's cache deletes it.
class CIecObject : public YAV::CObject
{
public:
    // A plant-hierarchy path of an object and the separator of its parts.
    class CLogicalPath
    {
    public:
        CLogicalPath(const std::string& path, char separator) : m_path(path), m_separator(separator) {}
        virtual ~CLogicalPath() = default;
        const std::string& GetPath() const { return m_path; }
        char GetSeparator() const { return m_separator; }

    private:
        std::string m_path;
        char m_separator;
    };

    typedef std::vector<IEC_OBJECT_TYPE> TKinds;
    typedef std::vector<CIecObject*> TObjects;
    typedef std::vector<CUda*> TUdas;

    CIecObject(ObjectId id, IEC_OBJECT_TYPE kind);
    CIecObject(const CIecObject&) = delete;
    CIecObject& operator=(const CIecObject&) = delete;
    ~CIecObject() override;

    virtual void Accept(IIecObjectVisitor& visitor) = 0;
    // The child objects of the kinds in the filter (null: every kind); they stay
    // owned by their caches.
    virtual std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) = 0;
    virtual CIecObjExtension* GetExtension(DWORD key);
    // On success the object owns the extension and is its subject; on a failure
    // it holds neither.
    virtual void AddExtension(DWORD key, CIecObjExtension* pExtension);
    virtual bool RemoveExtension(DWORD key);
    virtual const std::string& GetName();
    virtual const std::string& GetSecondText();
    virtual const IEC_DateAndTime* GetTimeStamp();

    // AddExtension for an extension that the caller holds until it is added.
    void AddExtension(DWORD key, std::unique_ptr<CIecObjExtension> extension);

    ObjectId GetId() const { return m_id; }
    IEC_OBJECT_TYPE GetType() const { return m_kind; }

    // The engine's kind of an id.
    static IEC_OBJECT_TYPE GetObjectType(ObjectId id);

    GlProperties* GetProperties();
    const IEC_DateAndTime* GetTimeStamp_i();
    ObjectId GetCpuId();
    CIecResource* GetResource();
    unsigned long long ObjectIdToSurrogate();
    std::string GetProjectPath(std::string* pProjectFile = nullptr);
    static std::string GetProjectPath(ObjectId id, std::string* pProjectFile);
    CLogicalPath* GetLogicalPath(long selector, bool useFullTHPath);

    // User-defined attributes; a name has at most 24 characters, a value at most 254.
    CUda* GetUda(const std::string& name);
    std::uint32_t UpdateUda(const std::string& name, const std::string& value, bool flag);
    bool RemoveUda(const std::string& name);
    std::unique_ptr<TUdas> GetUdas();
    std::uint32_t GetUdas_i(std::uint32_t filter);

    static std::unique_ptr<IEC_DateAndTime> SystemTimeToIec(SYSTEMTIME systemTime);
    static std::unique_ptr<SYSTEMTIME> IecToSystemTime(const IEC_DateAndTime* pDateAndTime);

    // Not implemented: each raises CIllegalStateException.
    void WriteName(const std::string& name);
    void SetSecondText(const std::string& text);
    std::string GetComment();
    void SetComment(const std::string& comment);
    void Rename(const std::string& name);
    void Delete();
    CIecObject* Copy(ObjectId destinationId);
    void Move(ObjectId destinationId);
    CIecObject* GetParent();
    CIecObject* GetOwner();
    bool IsLocked();
    void Lock();
    void Unlock();
    const IEC_DateAndTime* GetCreationTimeStamp();
    std::string GetAuthor();
    std::string GetVersion();
    void SetVersion(const std::string& version);
    bool Check();
    void Compile();
    void Export(const std::string& path);
    void Import(const std::string& path);
    std::string GetObjectPath();
    void Refresh();
    void Store();
    bool Validate();
    DWORD GetAccessRights();
    void SetAccessRights(DWORD rights);
    void SetUdas(const TUdas& udas);
    void RemoveUdas();

protected:
    // The cached name: filled from text() while it is empty.
    template <class Text>
    const std::string& CacheName(Text&& text)
    {
        if (m_name.empty())
            m_name = text();
        return m_name;
    }
    template <class Text>
    const std::string& CacheSecondText(Text&& text)
    {
        if (m_secondText.empty())
            m_secondText = text();
        return m_secondText;
    }
    std::string& NameCache() { return m_name; }

private:
    CUda* CacheUda(const GlUda& uda, int createLine, int insertLine);

    // Destroyed in reverse order: the paths, the attributes, the time stamp and
    // properties, then the extensions (the blob record among them), then the texts.
    std::string m_name;
    std::string m_secondText;
    std::map<DWORD, std::unique_ptr<CIecObjExtension>> m_extensions;
    ObjectId m_id;
    IEC_OBJECT_TYPE m_kind;
    CEngineRecord<GlProperties> m_properties;
    CEngineRecord<IEC_DateAndTime> m_timeStamp;
    std::map<std::string, std::unique_ptr<CUda>> m_udas;
    ObjectId m_cpuId;
    std::map<std::pair<long, bool>, std::unique_ptr<CLogicalPath>> m_logicalPaths;
};

} // namespace Modela
