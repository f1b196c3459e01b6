/*
 * Clears and dumps the one path text of a global variable's record; the constructor with an id
 * clears it before reading.
 */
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
