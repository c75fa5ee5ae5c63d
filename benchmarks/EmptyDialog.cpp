// The smallest dialog program built the way VELTOR Cleaner is: common controls
// initialised, one modal dialog of the same size with nothing in it. Start-up
// of VELTOR Cleaner is measured against it.
#include <windows.h>
#include <commctrl.h>

namespace
{

INT_PTR CALLBACK EmptyDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(hwnd, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls = { sizeof controls, ICC_WIN95_CLASSES };
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(100), nullptr, &EmptyDialogProc, 0);
    return 0;
}
