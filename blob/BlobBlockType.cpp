/*
 * Clears, dumps and queries the record of a block type. The constructor with an id first sets the
 * defaults and then reads over them, and the two property queries load the record before they test
 * a bit.
 */
#include "BlobBlockType.h"

namespace {

// Indexed by the category's number, so the order must follow the BLKCAT_ values from 0 to 6.
const char* const kBlockCatTexts[] = {"BLKCAT_NDEF", "BLKCAT_ATTRIB_ONLY", "BLKCAT_LIB", "BLKCAT_PRG",
                                      "BLKCAT_INL",  "BLKCAT_SYS",         "BLKCAT_BUILD_IN_FB"};

} // namespace

CBlobBlockType::CBlobBlockType() : m_enmBlockCat(BLKCAT_NDEF), m_nInputCount(kDefaultInputCount)
{
    Clear_i();
}

CBlobBlockType::CBlobBlockType(ObjectId objectId, unsigned short transId) : CBlobBlockType()
{
    ReadOnConstruction(objectId, transId);
}

CBlobBlockType& CBlobBlockType::operator=(const CBlobBlockType& other)
{
    AssignKeyedFields(other);
    return *this;
}

CBlobBlockType::~CBlobBlockType() = default;

void CBlobBlockType::Clear_i()
{
    ClearGuarded("CBlobBlockType::Clear_i", kUnexpectedError, [this] {
        m_enmBlockCat = BLKCAT_NDEF;
        m_strLibrary.Empty();
        m_strLibraryPureName.Empty();
        // A new variant member must be added to this list, or it keeps its old value after a
        // clear.
        for (COleVariant* pVar : {&m_varMajor, &m_varMinor, &m_varNumberOfInstances, &m_varDOClass,
                                  &m_varProperties, &m_varExecLevel, &m_varDefaultExecLevel,
                                  &m_varNormalizedExecTime})
            pVar->Clear();
        m_nInputCount = kDefaultInputCount;
        ResetFlags();
    });
}

const char* CBlobBlockType::BlockCatText(int nBlockCat)
{
    // The range is checked before the table is indexed: 6 gives "BLKCAT_BUILD_IN_FB", while 7 and
    // -1 give "invalid value".
    if (nBlockCat < 0 || nBlockCat >= static_cast<int>(sizeof kBlockCatTexts / sizeof kBlockCatTexts[0]))
        return "invalid value";
    return kBlockCatTexts[nBlockCat];
}

void CBlobBlockType::Dump_i(const char* pszFunction)
{
    const CString line = CString("m_enmBlockCat = ") + BlockCatText(m_enmBlockCat) + "', m_strLibrary = '" +
                         m_strLibrary + "', m_strLibraryPureName = '" + m_strLibraryPureName + "'.";
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.GetString());
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", "    .");
}

bool CBlobBlockType::GetPropertiesBit0()
{
    EnsureLoaded();
    return VariantBitSet(m_varProperties, 1);
}

bool CBlobBlockType::GetPropertiesBit4()
{
    // Loading comes first, since the variant is tested as it stands. The argument is a mask and
    // not a bit number: 16 is 1 shifted left by 4.
    EnsureLoaded();
    return VariantBitSet(m_varProperties, 16);
}

