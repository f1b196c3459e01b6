#pragma once
// The symbol-help dialog (template 112 of the language library): the user
// picks a device or project symbol in the symbol browser control, or an alias
// of it in the alias grid, and OK creates or updates the CPU's global variable
// of that name with the symbol path in its blob record. The connection
// command sets the public fields, runs DoModal and on IDOK reads
// GetSelectedName and m_strSymbolPath.

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "ComHolder.h"
#include "EngineTypes.h"
#include "SymbolBrowser.h"
#include "VekAccess.h"
#include "IQORSymbolHelpDialog.h"
#include "QORAliasGrid.h"
#include "QOR_SymbolHelpWrapper.h"

#include "classlib/cstring.h"
#include "classlib/dialog.h"

class CBlobGlobalVar;
class QOR_SymbolHelpCallBack;

class CDlgQORSymbolHelp : public CDialog, public IQORSymbolHelpDialog
{
public:
    enum { IDD = 112 };
    enum
    {
        IDC_SYMBOLHELP_DESCRIPTION = 6669,
        IDC_SYMBOLHELP_DESCRIPTION_FRAME = 6693,
        IDC_SYMBOLHELP_ALIAS_FRAME = 6696,
        IDC_SYMBOLHELP_BACK = 6700,
        IDC_SYMBOLHELP_FORWARD = 6701,
        IDC_SYMBOLHELP_NEW_ALIAS = IDC_QOR_NEW_ALIAS,
        IDC_SYMBOLHELP_RENAME_ALIAS = IDC_QOR_RENAME_ALIAS,
        IDC_SYMBOLHELP_DELETE_ALIAS = 6704,
        IDC_SYMBOLHELP_SEARCH_TEXT = 6689,
        IDC_SYMBOLHELP_SEARCH = 6686,
        IDC_SYMBOLHELP_DIRECTION_FRAME = 6697,
        IDC_SYMBOLHELP_SCOPE_FRAME = 6698,
        IDC_SYMBOLHELP_BACKWARD = 6694,
        IDC_SYMBOLHELP_FORWARD_SEARCH = 6695,
        IDC_SYMBOLHELP_IN_ALIASES = 6690,
        IDC_SYMBOLHELP_IN_SYMBOLS = 6691,
    };

    explicit CDlgQORSymbolHelp(HWND hParent);
    ~CDlgQORSymbolHelp() override;
    CDlgQORSymbolHelp(const CDlgQORSymbolHelp&) = delete;
    CDlgQORSymbolHelp& operator=(const CDlgQORSymbolHelp&) = delete;

    // The command's preselections: the symbol to select (a path as the
    // browser takes it) and an existing alias.
    void SetSymbolText(const wchar_t* pszText) override;
    void SetAliasText(const CString& strAlias) { m_strAliasText = strAlias; }
    // The chosen name: the symbol's when the browser was used last, else the alias.
    const CString& GetSelectedName() const;

    // IQORSymbolHelpDialog: what the browser control, its callback object and
    // the alias grid report.
    void GetSymbolText(BSTR* pText) override;
    void OnSymbolChanged(const SymbolHelpRecord* pRecord) override;
    void SetLastFocus(int nControlId) override { m_nLastFocus = nControlId; }
    void SetBackIcon(bool bActive) override;
    void SetForwardIcon(bool bActive) override;
    void SetButtonIcon(int nButtonId, int nIconId) override;
    void SelectFromText() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The base's modal run; when it ends, the callback object no longer calls the dialog.
    INT_PTR DoModal() override;

    // Set by the command before DoModal.
    ObjectId m_parameterId = 0;             // the block or chart variable to connect
    IEC_DATA_TYPE m_parameterType = IEC_NDEF;
    int m_nMaxNameLength = 0;               // a symbol name stays below it
    HWND m_hParentWindow = nullptr;         // the host's window
    ObjectId m_cpuId = 0;
    // The symbol path of the global variable, read by the command after IDOK.
    CString m_strSymbolPath;


protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnHelp();
    void OnSearch();
    void OnBack();
    void OnForward();
    void OnNewAlias();
    void OnRenameAlias();
    void OnDeleteAlias();
    void OnOptionChanged();

private:
    BOOL InitDialog_i();
    // OK for the symbol of the browser (bSymbol) or for the alias selected in the grid.
    void SaveGlobalVar(bool bSymbol);
    // Reads the variable's blob record; false when the stored blob could not be read.
    bool ReadBlob(CBlobGlobalVar& blob, ObjectId varId);
    // The callback object forgets the dialog, and the dialog its reference.
    void DetachCallBack();
    // Ends the dialog: the chart editor redrawn after alias changes, the size kept.
    void Close(int nResult);
    void RefreshChartEditor();
    void Search();
    void LayoutStart();
    void Layout();
    void ShowAliasIcons(bool bActive);
    HWND Item(int nId) const { return ::GetDlgItem(m_hWnd, nId); }

    QOR_SymbolHelpWrapper m_ctrlSymbolHelp;
    CString m_strDescription;
    CString m_strSearchText;
    int m_nSearchDirection = 1;   // 0 backward, 1 forward
    int m_nSearchScope = 1;       // 0 aliases, 1 symbols
    CButton m_btnBack;
    CButton m_btnForward;
    CButton m_btnNewAlias;
    CButton m_btnRenameAlias;
    CButton m_btnDeleteAlias;
    CEdit m_editSearch;
    YAV::CInterfacePtr<IVEKAccess> m_pAccess;
    unsigned short m_transactionId = kNoTransaction;
    RECT m_rectStart = {};        // the window at start-up, in screen coordinates
    int m_nMargin = 0;            // of the browser from the dialog's left edge
    int m_nDescriptionHeight = 0;
    bool m_bLayoutDone = false;
    bool m_bRectKnown = false;
    int m_nKeptWidth = -1;
    int m_nKeptHeight = -1;
    CString m_strSymbolName;
    CString m_strAliasText;
    DWORD m_dwSymbolId = 0;       // of the last symbol record; 0 until a symbol was selected
    CQORAliasGrid m_gridAlias;
    CString m_strSymbolText;      // what the browser reads and writes through the callback
    ObjectId m_rootChartId = 0;
    CString m_strChartName;
    CString m_strProjectName;
    GUID m_rootChartGuid = GUID_NULL;
    YAV::CInterfacePtr<IUnknown> m_pProject;
    int m_nBrowseMode = 0;        // 0, 1 outputs, 2 inputs
    DWORD m_dwAccessFilter = 0;
    std::string m_strTypeName;
    int m_nLastFocus = 0;         // 0, IDC_QOR_SYMBOL_BROWSER or IDC_QOR_ALIAS_GRID
    // The callback object given to the browser control, with the dialog's reference.
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> m_pCallBack;
    QOR_SymbolHelpCallBack* m_pCallBackObject = nullptr;
};
