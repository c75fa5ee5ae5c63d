// The application object: checks the user and runs the main dialog.
#pragma once

#include "afx/afxwin.h"

extern const wchar_t kNotAdministratorMessage[];

class CVELTORCleanerApp : public CWinAppEx
{
public:
    CVELTORCleanerApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
