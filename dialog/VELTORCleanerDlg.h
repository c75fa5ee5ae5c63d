// The main dialog: it holds what the scan found, shows it, and removes it.
#pragma once

#include <memory>

#include "afx/afxwin.h"
#include "removal/RemovalEngine.h"
#include "scan/FoundFolders.h"

struct ScanFindings;

class CVELTORCleanerDlg : public CDialog
{
public:
    CVELTORCleanerDlg();

    // The dialog's operations over the host, the scan and the removal: each
    // hands over to host/, scan/ or removal/ and copies back into the members.
    LONG ReadProcessorArchitecture();

    void DetectInstallation();
    void RemoveInstallation(bool bRemoveFiles, bool& bKeysRemoved, bool& bInstallBaseRemoved, bool& bFilesRemoved);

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
