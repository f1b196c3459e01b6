#pragma once
// Test support for the symbol browser control: the dialog side of the
// callback as a recorder, a window to host the control in, and a symbol
// table for the control to show.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ComHolder.h"
#include "SymbolBrowser.h"
#include "IQORSymbolHelpDialog.h"

#include "classlib/cstring.h"

namespace qortest {

// A symbol table: a project with a folder entry, symbols of several types,
// access and flags, and device symbols (one with null texts).
extern const char SYMBOL_TABLE[];

// One report of the control as the dialog side read it.
struct SymbolReport
{
    CString name, path, typeName, comment;   // a null pointer gives an empty text
    bool nullName = false;
    bool nullTypeName = false;
    bool nullComment = false;
    DWORD flags = 0;
    DWORD accessFlags = 0;
    DWORD symbolId = 0;
};

// Checks the reports of two symbols of SYMBOL_TABLE: Plant.Tank.Level, and
// Io.Valve2, whose texts are null pointers (empty texts).
void ExpectTankLevel(const SymbolReport& report);
void ExpectValve2(const SymbolReport& report);

// Records what the wrapper and the callback object tell the dialog.
class RecordingDialogSide : public IQORSymbolHelpDialog
{
public:
    void SetLastFocus(int nControlId) override { focus.push_back(nControlId); }
    void OnSymbolChanged(const SymbolHelpRecord* pRecord) override;
    void GetSymbolText(BSTR* pText) override { *pText = ::SysAllocString(symbolText.c_str()); }
    void SetSymbolText(const wchar_t* pszText) override { symbolText = pszText ? pszText : L""; }
    void SetBackIcon(bool bActive) override { backIcon = bActive; }
    void SetForwardIcon(bool bActive) override { forwardIcon = bActive; }
    void SetButtonIcon(int nButtonId, int nIconId) override { buttonIcons.push_back({nButtonId, nIconId}); }
    void SelectFromText() override { ++selectFromText; }

    std::vector<int> focus;
    std::vector<SymbolReport> reports;
    std::wstring symbolText;
    bool backIcon = false;
    bool forwardIcon = false;
    std::vector<std::pair<int, int>> buttonIcons;   // button id, icon id
    int selectFromText = 0;
};

// A callback object of the module for the dialog side; the holder has its one reference.
YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> NewCallback(IQORSymbolHelpDialog* pDialog);

// A visible top-level window that hosts a control.
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND Get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// The control's window structure: its first child's first child.
HWND InnerWindow(HWND hControl);
std::string ClassOf(HWND hWnd);

} // namespace qortest
