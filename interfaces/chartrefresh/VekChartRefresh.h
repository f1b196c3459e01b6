#pragma once
// The host's chart-editor refresh (CLSID_VEKChartRefresh), which redraws the
// open editor of a chart given by its engine descriptor (ComSlots.h tells how
// it is declared).

#include "ComSlots.h"
#include "EngineRecords.h"

inline constexpr CLSID CLSID_VEKChartRefresh = {0xB667E6BF, 0x878A, 0x11D3,
                                                {0xAE, 0x0F, 0x00, 0x50, 0x04, 0x39, 0x65, 0x3C}};

// Redraws the open editor of a chart.
struct IVEKChartRefresh : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 16)
    // 16: the chart of the descriptor, open in the editor window of that title; reserved 0.
    virtual HRESULT STDMETHODCALLTYPE RefreshChart(tagTOD chart, const char* pszWindowTitle, DWORD* pStatus,
                                                   long reserved) = 0;
};
QOR_DECLARE_IID(IVEKChartRefresh, 0xB667E6BE, 0x878A, 0x11D3, 0xAE, 0x0F, 0x00, 0x50, 0x04, 0x39, 0x65, 0x3C)
