// Start-up: the application object, the administrator check and the main dialog.
#include "app/VELTORCleanerApp.h"

#include <commctrl.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/system/HostProbes.h"
#include "host/registry/UserHive.h"

const wchar_t kNotAdministratorMessage[] = L"The current user does not have administrative privileges!";

BEGIN_MESSAGE_MAP(CVELTORCleanerApp, CWinAppEx)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVELTORCleanerApp::CVELTORCleanerApp() : CWinAppEx(TRUE)
{
}

CVELTORCleanerApp theApp;

BOOL CVELTORCleanerApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinAppEx::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(L"Local AppWizard-Generated Applications");

    if (!IsUserAdmin())
    {
        AfxMessageBox(kNotAdministratorMessage, MB_OK, 0);
        return FALSE;
    }

    // A run that was ended while it had a user's settings file mounted left
    // the mount behind: it goes before anything is read.
    UnloadStaleMounts();

    CVELTORCleanerDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // No message loop of the library's own: the process ends with the dialog.
    return FALSE;
}
