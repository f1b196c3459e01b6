#pragma once
// The host's project access (CLSID_VEKAccess): a CPU's project, the 16-byte
// ids of its device and charts, objects by id and the change bracket around
// changes of a chart; the alias interface of a chart and the device's
// interface (ComSlots.h tells how they are declared).

#include "ComSlots.h"

inline constexpr CLSID CLSID_VEKAccess = {0xC66880AF, 0x0594, 0x48EA, {0x82, 0xFE, 0xC8, 0xF3, 0x99, 0xCD, 0xF7, 0x76}};

// Opens a CPU's project and hands out its objects by 16-byte id.
struct IVEKAccess : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 4)
    // 4: opens the project of the CPU; transId is always 0xFFFF.
    virtual HRESULT STDMETHODCALLTYPE OpenProjectFromVEK_byCPU(unsigned __int64 cpuId, unsigned short transId) = 0;
    QOR_UNUSED_SLOTS(5, 9)
    // 9: the project object (handed on to the symbol browser control).
    virtual HRESULT STDMETHODCALLTYPE GetProjectObject(IUnknown** ppProject) = 0;
    QOR_UNUSED_SLOTS(10, 11)
    // 11: the 16-byte id of an engine object (a chart).
    virtual HRESULT STDMETHODCALLTYPE GetIdObject(unsigned __int64 objectId, GUID* pId) = 0;
    QOR_UNUSED_SLOTS(12, 13)
    // 13: the object of a 16-byte id: a chart (IVEKPlan) or the device (IVEKDevice).
    virtual HRESULT STDMETHODCALLTYPE GetObjectAsync(GUID id, IUnknown** ppObject) = 0;
    QOR_UNUSED_SLOTS(14, 16)
    // 16: opens the object for a change and gives it; only S_OK opens it.
    virtual HRESULT STDMETHODCALLTYPE BeginObjectChange(GUID id, IUnknown** ppObject) = 0;
    // 17: ends every change of the object that began.
    virtual HRESULT STDMETHODCALLTYPE EndObjectChange(GUID id) = 0;
    // 18: commits the changes made (before slot 17).
    virtual HRESULT STDMETHODCALLTYPE CommitChanges() = 0;
    QOR_UNUSED_SLOTS(19, 21)
    // 21: the 16-byte id of the device of the open project (*pId preset zero).
    virtual HRESULT STDMETHODCALLTYPE GetIdDevice(GUID* pId) = 0;
};
QOR_DECLARE_IID(IVEKAccess, 0xC649E943, 0x3BDE, 0x11D6, 0x96, 0x5D, 0x00, 0x50, 0x04, 0x40, 0xBE, 0x1C)

// The device object's interface; the module only asks for it.
struct IVEKDevice : public IUnknown
{
};
QOR_DECLARE_IID(IVEKDevice, 0x8B599A9C, 0x177D, 0x4009, 0x99, 0xBB, 0xF4, 0x0B, 0x3D, 0x5A, 0x03, 0x04)

// The aliases of a chart: alias name to symbol path. A status word of 0 is success.
struct IVEKPlan : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 18)
    // 18: gives the alias to the symbol; an empty symbol path removes the alias.
    virtual HRESULT STDMETHODCALLTYPE setAlias(const char* pszSymbolPath, const char* pszAlias, DWORD* pStatus) = 0;
    // 19: the symbol path of the alias, in task memory (CoTaskMemAlloc) that the
    // caller frees with CoTaskMemFree; *ppszSymbolPath preset NULL.
    virtual HRESULT STDMETHODCALLTYPE getAlias(const char* pszAlias, char** ppszSymbolPath, DWORD* pStatus) = 0;
    // 20: all aliases: a task-memory array of *pCount task-memory strings; the
    // caller frees each string and then the array with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE getAliases(char*** pppszAliases, DWORD* pCount, DWORD* pStatus) = 0;
};
QOR_DECLARE_IID(IVEKPlan, 0x862434B0, 0xFC63, 0x4B29, 0xB0, 0x10, 0x4A, 0x1B, 0x7F, 0x6A, 0x07, 0x69)
