// The Remove button: confirm, remove, report.
#include "dialog/KeptWords.h"
#include "dialog/RemovalReport.h"
#include "dialog/VELTORCleanerDlg.h"

void CVELTORCleanerDlg::OnBnClickedRemove()
{
    if (MessageBox(kConfirmationMessage, kConfirmationCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
        return;

    const bool bRemoveFiles = m_radioRemoveFiles.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
    bool bKeysRemoved = false;
    bool bInstallBaseRemoved = false;
    bool bFilesRemoved = false;
    RemoveInstallation(bRemoveFiles, bKeysRemoved, bInstallBaseRemoved, bFilesRemoved);

    RemovalOutcome outcome = {
        m_bProductKeyFound || m_bLegacyKeyFound, m_bInstallBaseFound, m_bFilesFound && bRemoveFiles,
        bKeysRemoved, bInstallBaseRemoved, bFilesRemoved,
    };
    outcome.installBaseKept = &m_removal.installBaseKept;
    outcome.filesKept = &m_removal.filesKept;
    outcome.installBaseFailedOtherwise = m_removal.installBaseFailedOtherwise;
    outcome.filesFailedOtherwise = m_removal.filesFailedOtherwise;
    m_editStatus.SetWindowText(ComposeRemovalReport(outcome));

    // The command runs once: only the close button, now "Exit", stays active.
    m_radioRemoveFiles.EnableWindow(FALSE);
    m_radioLeaveFiles.EnableWindow(FALSE);
    m_btnRemove.EnableWindow(FALSE);
    m_btnClose.SetWindowText(kExitCaption);
}
