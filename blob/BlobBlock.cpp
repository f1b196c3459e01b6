/*
 * Clears and dumps the values of a function block's record; the constructor that takes an id runs
 * the plain one first, so its read starts from cleared fields.
 */
#include "BlobBlock.h"

CBlobBlock::CBlobBlock() : m_XMLid(0), m_ownerId(0)
{
    Clear_i();
}

CBlobBlock::CBlobBlock(ObjectId objectId, unsigned short transId) : CBlobBlock()
{
    ReadOnConstruction(objectId, transId);
}

CBlobBlock::~CBlobBlock() = default;

void CBlobBlock::Clear_i()
{
    ClearGuarded("CBlobBlock::Clear_i", kUnexpectedException, [this] {
        m_XMLid = 0;
        m_strFullName.Empty();
        m_ownerId = 0;
        ResetFlags();
    });
}

void CBlobBlock::Dump_i(const char* pszFunction)
{
    const std::string line = FormatString("m_XMLid = %ld", static_cast<long>(m_XMLid)) + "m_strFullName = '" +
                             m_strFullName.str() + ".";
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
