/*
 * Declares an object that fetches its data from the engine on demand and keeps it. Id lists are
 * handed out by reference to the kept copy, object vectors as new ones the caller owns, and
 * alteration time stamps by value. The getters are not const because a call may fill a cache.
 */
#pragma once

#include <memory>
#include <vector>

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

class CIecGlobalVar;
class CIecTask;
class CIecVek;

// A resource, the CPU-level container of a project: its children are its global
// variables, charts and tasks.
class CIecResource : public CIecObject
{
public:
    CIecResource(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecResource() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // Global variables, then charts, then tasks.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    const std::string& GetName() override;
    const IEC_DateAndTime* GetTimeStamp() override;

    Iec_Resource* GetRecord();
    // The reference points into this object and is valid as long as the object lives.
    const TObjectIds& GetGlobalVarIds();
    // The filter must be IEC_SELECT_IS_VEK.
    const TObjectIds& GetVekIds(std::uint32_t filter);
    const TObjectIds& GetTaskIds();
    std::unique_ptr<std::vector<CIecGlobalVar*>> GetGlobalVars();
    std::unique_ptr<std::vector<CIecVek*>> GetVeks();
    std::unique_ptr<std::vector<CIecTask*>> GetTasks();
    // Read once: a later alteration does not show in the same object.
    IEC_DateAndTime GetAlterationTimeStamp();
    IEC_DateAndTime GetStructureAlterationTimeStamp();

    // Not implemented: each raises CIllegalStateException.
    CIecGlobalVar* CreateGlobalVar(const std::string& name);
    void DeleteGlobalVar(ObjectId id);
    CIecTask* CreateTask(const std::string& name);
    void DeleteTask(ObjectId id);
    CIecVek* CreateVek(const std::string& name);
    void DeleteVek(ObjectId id);
    CIecGlobalVar* FindGlobalVar(const std::string& name);
    CIecTask* FindTask(const std::string& name);
    CIecVek* FindVek(const std::string& name);
    bool IsOnline();
    void Download();
    void Upload();
    void Build();
    std::string GetDeviceName();
    std::string GetStationName();
    DWORD GetResourceNumber();
    void ResetAlterationTimeStamps();

private:
    CEngineRecord<Iec_Resource> m_record;
    // Null until the first successful read, as are the members below.
    std::unique_ptr<IEC_DateAndTime> m_alterationTimeStamp;
    std::unique_ptr<IEC_DateAndTime> m_structureAlterationTimeStamp;
    std::unique_ptr<TObjectIds> m_globalVarIds;
    // Holds the ids for IEC_SELECT_IS_VEK, the one filter GetVekIds accepts.
    std::unique_ptr<TObjectIds> m_vekIds;
    std::unique_ptr<TObjectIds> m_taskIds;
};

} // namespace Modela
