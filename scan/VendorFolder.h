// The vendor folder that the installation-base group deletes whole.
#pragma once

#include "afx/afxstr.h"

// The installation-base path without its ending "\VELTOR\InstallShell": the
// application-data folder's "Dravenhal" or "Tesamir". Empty when the path does
// not end so, or nothing would be left in front of the ending.
CString VendorFolderOf(const CString& installBase);
