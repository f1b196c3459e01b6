/*
 * Sets up, clears and traces a task's name and number; both constructors pass through Clear_i
 * before anything is read.
 */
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
    // The finished text is an argument, so a % in the name is no format.
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
