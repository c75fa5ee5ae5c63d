// What the host keeps for others, as its records name it: the folders it
// shares, and the folders of the other programs registered on it.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "guard/FolderNames.h"
#include "guard/VariableExpansion.h"

// Whether a program's registration (its Uninstall key's name and its
// DisplayName) is VELTOR's own, the product being cleaned: "VELTOR" as a
// word of either, in any case. The letters inside another word
// ("VELTORIAN", "Neveltor") are not VELTOR's.
bool IsVeltorsOwn(const CString& keyName, const CString& displayName);

// The folder of the program a command names, as Windows would run or load
// it: quoted or not, with arguments or an icon index (",0") after it. None
// for Windows Installer's own program (msiexec: such an entry names no
// folder of the product's own) and for a bare program name, which Windows
// finds in its own folders; Unknown for a relative path.
Answer<CString> FolderOfCommand(const CString& command);

// Every folder this machine shares, as its server records them
// (LanmanServer\Shares) and as its server service serves them now (a share
// made for the time being has no record), each "shared as" its share's name.
void AddSharedFolders(FolderNames& names);

// The folders of the programs registered under root (HKLM in the view that
// view names, or a user's own root), other than VELTOR's own: each Uninstall
// entry's InstallLocation, or where it has none the folders of the programs
// its UninstallString, QuietUninstallString and DisplayIcon name; and each
// App Paths entry's program and Path. Texts are expanded with variables.
void AddRegisteredPrograms(HKEY root, REGSAM view, const VariableTable& variables, FolderNames& names);
