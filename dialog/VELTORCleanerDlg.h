// The main dialog: it holds what the scan found, shows it, and removes it.
#pragma once

#include <memory>

#include "afx/afxwin.h"
#include "removal/RemovalEngine.h"
#include "scan/FoundFolders.h"

class ProtectedFoldersOnce;
struct ScanFindings;

class CVELTORCleanerDlg : public CDialog
{
public:
    CVELTORCleanerDlg();

    // The dialog's operations over the host, the scan and the removal: each
    // hands over to host/, scan/ or removal/ and copies back into the members.
    LONG ReadProcessorArchitecture();
    std::unique_ptr<wchar_t[]> GetSpecialFolderPath(int csidl);
    CString GetCommonAppDataPath();

    void DetectInstallation();
    // Called by nothing in the program: DetectInstallation hands the whole scan over.
    bool ReadInstallLocation(CString& location, std::unique_ptr<PinnedFolder>& looked, bool productKey,
                             ProtectedFoldersOnce& guard);
    // Called by nothing in the program: DetectInstallation hands the whole scan over.
    bool FindProgramFilesFolders(CString& x86Location, CString& nativeLocation);

    void RemoveInstallation(bool bRemoveFiles, bool& bKeysRemoved, bool& bInstallBaseRemoved, bool& bFilesRemoved);
    // Called by nothing in the program: Remove deletes the folders the scan
    // held. Deletes the folder at path with everything beneath it when the
    // protected folders allow; true when it is gone, also when it was gone already.
    static bool DeleteDirectoryTree(const wchar_t* path);

    // Findings summary (dialog/)
    void ShowFindingsSummary();
    // Where the minimised dialog draws its icon in a client rectangle.
    static POINT IconOrigin(const RECT& client, int cxIcon, int cyIcon);

protected:
    // The findings members as one value for the removal, the held folders
    // lent to it (given back by TakeBackFindings), and back again.
    ScanFindings LendFindings();
    void TakeBackFindings(ScanFindings& findings);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    HCURSOR OnQueryDragIcon();
    void OnPaint();
    void OnBnClickedClose();
    void OnEnChangeStatusEdit();
    void OnBnClickedRemove();
    DECLARE_MESSAGE_MAP()

public:
    HICON m_hIcon;
    CEdit m_editStatus;
    CButton m_btnClose;
    CButton m_radioRemoveFiles;
    CStatic m_groupFiles;

    // What the scan found; written once while the dialog initialises.
    bool m_bProductKeyFound;
    bool m_bLegacyKeyFound;
    bool m_bInstallBaseFound;
    bool m_bFilesFound;
    bool m_bAnythingFound;
    CString m_strInstallBase;
    CString m_strLegacyInstallBase;
    CString m_strRegisteredLocation;
    CString m_strX86ProgramFilesLocation;
    CString m_strNativeProgramFilesLocation;

    // The folders found, held from the scan until Remove or the dialog's end:
    // Remove deletes those very folders, wherever they now are.
    FoundFolders m_foundFolders;
    // What the guard kept: of the folders the scan found, and of those a
    // Remove did not delete, with why.
    KeptFolders m_keptAtScan;
    GroupsRemoved m_removal;

    CButton m_radioLeaveFiles;
    bool m_bX86Host;
    CButton m_btnRemove;
};
