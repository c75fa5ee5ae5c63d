// What the end-to-end scenarios lay on the bench's host before they start a
// program: a whole installation, and a user whose settings cannot be read.
#pragma once

#include <string>

#include "tests/bench/BenchHost.h"

// Both registry keys' product key with its registered location, the
// installation base and the native program-files folder, each with a file.
inline void FullInstallation()
{
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", L"C:\\VELTOR Test\\Program");
    CreateFileWithText(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe");
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log"));
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\Licenses\\veltor.lic"));
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe"));
}

// A registered user, dave, whose settings file is no settings file: the
// protected folders cannot all be known, and every folder is kept.
inline void RegisterUserWithUnreadableSettings()
{
    const std::wstring home = L"C:\\VELTOR Test\\Profiles\\dave";
    CreateFileWithText(home + L"\\NTUSER.DAT", "not a settings file");
    SetStringValue(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1014",
                   L"ProfileImagePath", home);
}
