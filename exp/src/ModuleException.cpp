/*
 * Builds exceptions whose message comes from a string resource. The module handle set through
 * SetExceptionResourceHandle is shared by later constructions, so it has to be set first; while it
 * is null the lookup yields no text and the message is not set. CQORException adds ids for detail
 * and title and an object id on top of this.
 */
#include "ModuleException.h"
#include "QORException.h"
#include "StringEx.h"

namespace YAV {

namespace {

HINSTANCE g_hExceptionResource = nullptr;

} // namespace

void SetExceptionResourceHandle(HINSTANCE hInstance)
{
    g_hExceptionResource = hInstance;
}

HINSTANCE GetExceptionResourceHandle()
{
    return g_hExceptionResource;
}

std::string CModuleException::LoadResourceString(UINT nId)
{
    // The limit includes the terminator, so a message has at most 255 characters.
    return LoadResourceText(g_hExceptionResource, nId, 256);
}

CModuleException::CModuleException(const char* message, DWORD code, const char* file, int line)
    : CException(message, code, file, line), m_nIdMsg(0)
{
}

CModuleException::CModuleException(UINT nIdMsg, const std::vector<const char*>* pInserts, DWORD code,
                                   const char* file, int line)
    : CException(code, file, line), m_nIdMsg(nIdMsg)
{
    try {
        std::string text = LoadResourceString(nIdMsg);
        if (text.empty())
            return;
        if (pInserts)
            ReplacePlaceHolder(text, "%s", *pInserts);
        SetMessage(text);
    } catch (...) {
        // The message stays empty; the code still tells what failed.
    }
}

} // namespace YAV

// The message id is also handed to the base as the exception code.
CQORException::CQORException(UINT nIdMsg, const std::vector<const char*>* pInserts, UINT nIdDetail,
                             UINT nIdTitle, unsigned __int64 objectId, const char* file, int line)
    : CModuleException(nIdMsg, pInserts, nIdMsg, file, line),
      m_nIdMsg(nIdMsg), m_nIdDetail(nIdDetail), m_nIdTitle(nIdTitle), m_objectId(objectId)
{
}
