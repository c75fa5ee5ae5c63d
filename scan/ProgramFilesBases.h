// Where the VELTOR folders of program files are, from the folder the shell reports.
#pragma once

#include "afx/afxstr.h"

// The two program-files folders that hold VELTOR folders, derived from the
// program-files folder the shell reports; native is empty when there is none.
struct ProgramFilesBases
{
    CString x86;
    CString native;
};
ProgramFilesBases ChooseProgramFilesBases(const CString& programFiles);
