#pragma once
// The runtime library's two modeless dialogs behind one face, for the cases
// that both must pass alike: the progress dialog and the modeless message box.

#include <windows.h>

#include <memory>

#include "DlgProgress.h"
#include "DlgVekMessageBox.h"

namespace qortest {

enum class ModelessKind { Progress, MessageBox };

inline const char* NameOf(ModelessKind kind)
{
    return kind == ModelessKind::Progress ? "progress dialog" : "modeless message box";
}

class ModelessDialog
{
public:
    ModelessDialog(ModelessKind kind, HWND hParent)
    {
        if (kind == ModelessKind::Progress)
            m_pProgress.reset(new YAV::CDlgProgress(hParent));
        else
            m_pBox.reset(new YAV::CDlgVekMessageBox(hParent, 510, "Working", nullptr, MB_ICONASTERISK, 1, false));
    }

    void Create()
    {
        if (m_pProgress)
            m_pProgress->Create();
        else
            m_pBox->Create();
    }
    void Close()
    {
        if (m_pProgress)
            m_pProgress->Close();
        else
            m_pBox->Close();
    }
    // Destroys the dialog object (its window with it).
    void Destroy()
    {
        m_pProgress.reset();
        m_pBox.reset();
    }
    HWND Window() const
    {
        if (m_pProgress)
            return m_pProgress->m_hWnd;
        return m_pBox ? m_pBox->m_hWnd : nullptr;
    }

private:
    std::unique_ptr<YAV::CDlgProgress> m_pProgress;
    std::unique_ptr<YAV::CDlgVekMessageBox> m_pBox;
};

} // namespace qortest
