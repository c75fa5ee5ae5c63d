// Modal dialogs: the template run, the one dialog procedure, control binding and message boxes.
#include "afx/afxwin.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_attached(), m_attachedCount(0)
{
}

INT_PTR CDialog::DoModal()
{
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), parent,
                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog(int nResult) const
{
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint()
{
    // Painting the dialog's background and frame is the dialog manager's.
    ::DefWindowProcW(m_hWnd, WM_PAINT, 0, 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    CDialog* dialog = pDX->m_pDlgWnd;
    if (dialog->m_attachedCount == CDialog::kMaxBoundControls)
        return;
    rControl.Attach(::GetDlgItem(dialog->m_hWnd, nIDC));
    dialog->m_attached[dialog->m_attachedCount++] = &rControl;
}

void CDialog::DetachAll()
{
    for (int i = 0; i < m_attachedCount; ++i)
        m_attached[i]->Detach();
    m_attachedCount = 0;
    Detach();
}

void CDialog::CenterOnScreen() const
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int x = work.left + ((work.right - work.left) - width) / 2;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, std::max<int>(x, work.left), std::max<int>(y, work.top), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Commands go to the dialog's own map first, then to the application's.
bool CDialog::RouteCommand(UINT code, UINT id)
{
    LRESULT ignored;
    if (DispatchMessageMap(WM_COMMAND, code, id, &ignored))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->DispatchMessageMap(WM_COMMAND, code, id, &ignored);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_COMMAND:
        return RouteCommand(HIWORD(wParam), LOWORD(wParam)) ? TRUE : FALSE;
    case WM_HELP:
        // F1 with no modifier asks for the standard Help command.
        if (::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0)
            RouteCommand(0, ID_HELP);
        return TRUE;
    case WM_NCDESTROY:
        DetachAll();
        return FALSE;
    default:
    {
        LRESULT result = 0;
        if (!DispatchMessageMap(message, 0, 0, &result))
            return FALSE;
        if (message == WM_QUERYDRAGICON)
            return static_cast<INT_PTR>(result);
        return TRUE;
    }
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->Attach(hwnd);
        dialog->CenterOnScreen();
        return dialog->OnInitDialog();
    }
    CDialog* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!dialog)
        return FALSE;
    return dialog->HandleMessage(message, wParam, lParam);
}
