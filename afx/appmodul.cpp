// The program's entry point lives in the class library, as the application
// object is constructed before it runs.
#include "afx/afxwin.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    return AfxWinMain();
}
