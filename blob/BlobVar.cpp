/*
 * Implements three variable records that differ mainly in how they get loaded: CBlobVar goes
 * through EnsureLoaded, CBlobVekVar just marks itself loaded, and CBlobVarElement leaves its state
 * alone. Of the three only CBlobVekVar holds a field of its own, a map of comments by language, so
 * only its Clear_i and accessors handle data.
 */
#include "BlobVar.h"

#include "TraceLocation.h"

// CBlobVar

CBlobVar::CBlobVar()
{
    // This is the Clear_i of CBlobKeylessVar, which has no fields to empty and resets only the
    // flags.
    Clear_i();
}

CBlobVar::CBlobVar(ObjectId objectId, unsigned short transId) : CBlobVar()
{
    ReadOnConstruction(objectId, transId);
}

CBlobVar::~CBlobVar() = default;

void CBlobVar::Load()
{
    EnsureLoaded();
    // Set after EnsureLoaded, which would otherwise find the record already loaded and skip the
    // reading.
    SetLoaded(true);
}

void CBlobVar::Dump_i(const char* pszFunction)
{
    CTraceLocation location("BlobVar", pszFunction);
    location.level = 2;
    location.line = 166;
    location.Trace("%s", "");
}

// CBlobVekVar

CBlobVekVar::CBlobVekVar() : m_mapLibPinComment(10)
{
    Clear_i();
}

CBlobVekVar::CBlobVekVar(ObjectId objectId, unsigned short transId) : CBlobVekVar()
{
    ReadOnConstruction(objectId, transId);
}

CBlobVekVar::~CBlobVekVar() = default;

void CBlobVekVar::Load()
{
    SetLoaded(true);
}

CString CBlobVekVar::GetLibPinComment(LONG nLanguageId)
{
    EnsureLoaded();
    return GetLanguageText(m_mapLibPinComment, nLanguageId);
}

void CBlobVekVar::SetLibPinComment(LONG nLanguageId, const CString& text)
{
    // Loading first keeps the new text from being set on a map that is still to be read.
    EnsureLoaded();
    SetLanguageText(m_mapLibPinComment, nLanguageId, text);
}

const CMapStringToString& CBlobVekVar::GetLibPinComments()
{
    EnsureLoaded();
    return m_mapLibPinComment;
}

void CBlobVekVar::Clear_i()
{
    ClearGuarded("CBlobVekVar::Clear_i", kUnexpectedException, [this] {
        m_mapLibPinComment.RemoveAll();
        ResetFlags();
    });
}

void CBlobVekVar::Dump_i(const char* pszFunction)
{
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", "");
}

// CBlobVarElement

CBlobVarElement::CBlobVarElement()
{
    Clear_i();
}

CBlobVarElement::CBlobVarElement(ObjectId objectId, unsigned short transId) : CBlobVarElement()
{
    ReadOnConstruction(objectId, transId);
}

CBlobVarElement::~CBlobVarElement() = default;

void CBlobVarElement::Read(ObjectId objectId, unsigned short transId)
{
    ReadRecord(*this, objectId, transId, kVersion, "CBlobVar:Element:Read");
}

void CBlobVarElement::Load()
{
}

void CBlobVarElement::Dump_i(const char* pszFunction)
{
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", "");
}
