/*
 * Supplies what tests of the symbol browser control need around it: a symbol table as JSON text, a
 * callback object tied to a dialog, a recorder to act as that dialog, and a host window. The
 * recorder turns every symbol record it is handed into a report, and the two Expect functions
 * compare such reports with entries of the table. Their expected values repeat the table's, so the
 * two have to change together.
 */
#include "SymbolHelpSide.h"

#include <gtest/gtest.h>

#include "QOR_SymbolHelpCallBack.h"

namespace qortest {

// The entries vary on purpose in form: flags appear as hexadecimal strings and as plain numbers,
// and texts are given, left out or explicitly null.
const char SYMBOL_TABLE[] = R"({
  "format": "k4symbrw-symbols", "version": 1,
  "symbols": [
    {"path": "Plant.Tank", "comment": "the tank"},
    {"path": "Plant.Tank.Level", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000",
     "comment": "tank level", "id": 1},
    {"path": "Plant.Tank.Alarm", "typeName": "BOOL", "flags": "0x100", "accessFlags": "0x01000000", "id": 2},
    {"path": "Plant.Tank.Mode", "typeName": "DINT", "flags": "0x04000100", "accessFlags": "0x03000000", "id": 3},
    {"path": "Io.Valve1", "typeName": "BOOL", "flags": 2, "accessFlags": "0x02000000", "comment": "inlet", "id": 4},
    {"path": "Io.Valve2", "name": null, "typeName": null, "flags": 2, "accessFlags": "0x03000000",
     "comment": null, "id": 5}
  ]
})";

void ExpectTankLevel(const SymbolReport& report)
{
    // The table gives this entry no name; the expected one is the last part of its path.
    EXPECT_EQ("Level", report.name);
    EXPECT_EQ("Plant.Tank.Level", report.path);
    EXPECT_EQ("REAL", report.typeName);
    EXPECT_EQ("tank level", report.comment);
    EXPECT_EQ(0x100u, report.flags);
    EXPECT_EQ(0x03000000u, report.accessFlags);
    EXPECT_EQ(1u, report.symbolId);
}

void ExpectValve2(const SymbolReport& report)
{
    EXPECT_TRUE(report.nullName && report.nullTypeName && report.nullComment);
    EXPECT_EQ("", report.name);
    EXPECT_EQ("", report.typeName);
    EXPECT_EQ("", report.comment);
    EXPECT_EQ("Io.Valve2", report.path);
    EXPECT_EQ(5u, report.symbolId);
}

void RecordingDialogSide::OnSymbolChanged(const SymbolHelpRecord* pRecord)
{
    SymbolReport report;
    report.name = pRecord->name;
    report.path = pRecord->path;
    report.typeName = pRecord->typeName;
    report.comment = pRecord->comment;
    // An empty text alone could also come from an empty string, so null pointers are noted
    // separately.
    report.nullName = pRecord->name == nullptr;
    report.nullTypeName = pRecord->typeName == nullptr;
    report.nullComment = pRecord->comment == nullptr;
    report.flags = pRecord->flags;
    report.accessFlags = pRecord->accessFlags;
    report.symbolId = pRecord->symbolId;
    reports.push_back(report);
}

YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> NewCallback(IQORSymbolHelpDialog* pDialog)
{
    ATL::CComObject<QOR_SymbolHelpCallBack>* pObject = nullptr;
    EXPECT_EQ(S_OK, ATL::CComObject<QOR_SymbolHelpCallBack>::CreateInstance(&pObject));
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> callback;
    if (pObject) {
        pObject->SetDialog(pDialog);
        // CreateInstance hands out an object with a reference count of zero. This QueryInterface
        // adds the first reference, which the holder then owns. If creation failed, the test has a
        // failure noted and the holder is returned empty.
        pObject->QueryInterface(IID_IYAVQORSymbolHelpCallback, reinterpret_cast<void**>(callback.Receive()));
    }
    return callback;
}

HostWindow::HostWindow()
    : m_hWnd(::CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 400,
                               300, nullptr, nullptr, nullptr, nullptr))
{
    // EXPECT does not stop the test, so Get() may return null after a failure, and the destructor
    // checks for that.
    EXPECT_NE(nullptr, m_hWnd);
}

HostWindow::~HostWindow()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND InnerWindow(HWND hControl)
{
    // A null handle or a missing child at either level gives null, so callers can pass on a handle
    // unchecked.
    HWND hFirst = hControl ? ::GetWindow(hControl, GW_CHILD) : nullptr;
    return hFirst ? ::GetWindow(hFirst, GW_CHILD) : nullptr;
}

std::string ClassOf(HWND hWnd)
{
    // If the call fails, the result is an empty string; a longer class name is cut to 63
    // characters.
    char name[64] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

} // namespace qortest
