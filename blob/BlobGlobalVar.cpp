#include "BlobGlobalVar.h"

CBlobGlobalVar::CBlobGlobalVar()
{
    Clear_i();
}

CBlobGlobalVar::CBlobGlobalVar(ObjectId objectId, unsigned short transId) : CBlobGlobalVar()
{
    ReadOnConstruction(objectId, transId);
}

CBlobGlobalVar::~CBlobGlobalVar() = default;

void CBlobGlobalVar::Read(ObjectId objectId, unsigned short transId)
{
    ReadRecord(*this, objectId, transId, kVersion, "CBlobGlobalVar::Read");
}

void CBlobGlobalVar::Write(ObjectId objectId, unsigned short transId)
{
    WriteRecord(*this, objectId, transId, kVersion, "CBlobGlobalVar::Write");
}

void CBlobGlobalVar::Clear_i()
{
    ClearGuarded("CBlobGlobalVar::Clear_i", kUnexpectedException, [this] {
        m_strFullPath.Empty();
        ResetFlags();
    });
}

void CBlobGlobalVar::Dump_i(const char* pszFunction)
{
    const std::string line = "m_strFullPath = '" + m_strFullPath.str() + "'.";
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
