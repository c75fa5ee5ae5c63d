// Which program-files folders the scan looks in on each kind of host.
#include "scan/ProgramFilesBases.h"

ProgramFilesBases ChooseProgramFilesBases(const CString& programFiles)
{
    ProgramFilesBases bases;
    if (programFiles.Find(L"x86") >= 0)
    {
        bases.x86 = programFiles;
        const int cut = programFiles.Find(L" (x86)");
        if (cut > 0)
            bases.native = programFiles.Left(cut);
    }
    else
    {
        bases.native = programFiles;
        bases.x86 = programFiles + L" (x86)";
    }
    return bases;
}
