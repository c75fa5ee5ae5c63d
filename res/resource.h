// Resource and control ids, shared by the resource script and the code.
#pragma once

#define IDD_VELTORCLEANER_DIALOG 102
#define IDR_MAINFRAME            128
#define IDB_SIDE_PICTURE         130

#define IDC_CLOSE_BUTTON         1
#define IDC_STATUS_EDIT          1000
#define IDC_REMOVE_FILES_RADIO   1001
#define IDC_LEAVE_FILES_RADIO    1002
#define IDC_FILES_GROUP          1003
#define IDC_REMOVE_BUTTON        1004
