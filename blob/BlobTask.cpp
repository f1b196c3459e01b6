#include "BlobTask.h"

CBlobTask::CBlobTask() : m_taskID(0)
{
    Clear_i();
}

CBlobTask::CBlobTask(ObjectId objectId, unsigned short transId) : CBlobTask()
{
    ReadOnConstruction(objectId, transId);
}

CBlobTask::~CBlobTask() = default;

void CBlobTask::Read(ObjectId objectId, unsigned short transId)
{
    ReadRecord(*this, objectId, transId, kVersion, "CBlobTask::Read");
}

void CBlobTask::Write(ObjectId objectId, unsigned short transId)
{
    WriteRecord(*this, objectId, transId, kVersion, "CBlobTask::Write");
}

void CBlobTask::Clear_i()
{
    ClearGuarded("CBlobTask::Clear_i", kUnexpectedException, [this] {
        m_strName.Empty();
        m_taskID = 0;
        ResetFlags();
    });
}

void CBlobTask::Dump_i(const char* pszFunction)
{
    const std::string line = "m_strName = '" + m_strName.str() + FormatString("', m_taskID = %u.", m_taskID);
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
