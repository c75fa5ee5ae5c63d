// The application object: the entry point's hand-over to InitInstance, and the help command.
#include "afx/afxwin.h"

namespace
{

CWinApp* g_app = nullptr;

// The application's name: the executable's file name without its extension.
CString ModuleBaseName()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            name = at + 1;
    const wchar_t* dot = nullptr;
    for (const wchar_t* at = name; *at; ++at)
        if (*at == L'.')
            dot = at;
    return dot ? CString(name, static_cast<int>(dot - name)) : CString(name);
}

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CWinAppEx, CWinApp)
END_MESSAGE_MAP()

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

// Only the name is kept: the program reads and writes no profile settings.
void CWinApp::SetRegistryKey(const wchar_t* key)
{
    m_strRegistryKey = key;
    m_pszRegistryKey = m_strRegistryKey.GetString();
}

// The program ships no help file; the Help command only sounds the default beep.
void CWinApp::OnHelp()
{
    ::MessageBeep(MB_OK);
}

CWinAppEx::CWinAppEx(BOOL bResourceSmartUpdate) : m_bResourceSmartUpdate(bResourceSmartUpdate)
{
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetResourceHandle()
{
    return ::GetModuleHandleW(nullptr);
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT /*helpId*/)
{
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    CWinApp* app = AfxGetApp();
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    const CString caption = app && app->m_pszAppName ? CString(app->m_pszAppName) : ModuleBaseName();
    return ::MessageBoxW(owner, text, caption, type);
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_strAppName = ModuleBaseName();
    app->m_pszAppName = app->m_strAppName.GetString();
    if (app->InitInstance())
    {
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return app->ExitInstance();
}
