// The main dialog: its controls, initialisation, summary, painting and closing.
#include "dialog/VELTORCleanerDlg.h"

#include "words/FindingsSummary.h"
#include "words/KeptWords.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CVELTORCleanerDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_CLOSE_BUTTON, &CVELTORCleanerDlg::OnBnClickedClose)
    ON_EN_CHANGE(IDC_STATUS_EDIT, &CVELTORCleanerDlg::OnEnChangeStatusEdit)
    ON_BN_CLICKED(IDC_REMOVE_BUTTON, &CVELTORCleanerDlg::OnBnClickedRemove)
END_MESSAGE_MAP()

CVELTORCleanerDlg::CVELTORCleanerDlg()
    : CDialog(IDD_VELTORCLEANER_DIALOG),
      m_hIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_bProductKeyFound(false),
      m_bLegacyKeyFound(false),
      m_bInstallBaseFound(false),
      m_bFilesFound(false),
      m_bAnythingFound(false),
      m_bX86Host(false)
{
}

// Ties the members to the dialog's controls. CDialog::OnInitDialog triggers this, and until then
// the members have no window to act on.
void CVELTORCleanerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS_EDIT, m_editStatus);
    DDX_Control(pDX, IDC_CLOSE_BUTTON, m_btnClose);
    DDX_Control(pDX, IDC_REMOVE_FILES_RADIO, m_radioRemoveFiles);
    DDX_Control(pDX, IDC_FILES_GROUP, m_groupFiles);
    DDX_Control(pDX, IDC_LEAVE_FILES_RADIO, m_radioLeaveFiles);
    DDX_Control(pDX, IDC_REMOVE_BUTTON, m_btnRemove);
}

BOOL CVELTORCleanerDlg::OnInitDialog()
{
    // Must come first: the summary below writes to controls that this call attaches.
    CDialog::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The scan resolves shell folders differently on a 32-bit host, so the host comes first.
    ReadProcessorArchitecture();
    // Fills the members that ShowFindingsSummary reads, so the two cannot be swapped. If the
    // architecture could not be read, m_bX86Host is still false here and the host is treated as
    // not x86.
    DetectInstallation();
    ShowFindingsSummary();
    return TRUE;
}

// Only sets the check and disables controls, and never clears or enables them again. It therefore
// relies on the controls being in their initial state, as they are during initialisation.
void CVELTORCleanerDlg::ShowFindingsSummary()
{
    const SummaryDecision decision = DecideSummary(
        { m_bProductKeyFound, m_bLegacyKeyFound, m_bInstallBaseFound, m_bFilesFound, m_bAnythingFound });

    m_editStatus.SetWindowText(ComposeSummaryText(decision.text, m_keptAtScan));
    if (decision.checkRemoveFiles)
        m_radioRemoveFiles.SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    // Disabling the radio buttons does not cancel the check set above: OnBnClickedRemove reads the
    // check state whether or not the button is enabled. With only files found, the user cannot
    // change the choice, and Remove deletes the files.
    if (decision.disableFileChoice)
    {
        m_radioRemoveFiles.EnableWindow(FALSE);
        m_radioLeaveFiles.EnableWindow(FALSE);
    }
    if (decision.disableRemove)
        m_btnRemove.EnableWindow(FALSE);
}

void CVELTORCleanerDlg::OnPaint()
{
    // Only the minimised dialog draws for itself. The base class does its own painting, so it is
    // called before a CPaintDC exists here: a paint message should be begun and ended once.
    if (!IsIconic())
    {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    const POINT at = IconOrigin(rect, cxIcon, cyIcon);
    ::DrawIcon(dc.GetSafeHdc(), at.x, at.y, m_hIcon);
}

// Static and free of window calls, so it can be tested with plain rectangles.
POINT CVELTORCleanerDlg::IconOrigin(const RECT& client, int cxIcon, int cyIcon)
{
    // Integer division truncates toward zero, also for a client area smaller than the icon.
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The added 1 rounds an odd remainder up: a width of 33 and an icon of 32 give (33 - 32 + 1) /
    // 2 = 1, not 0. The result is relative to the client area, as left and top are not added back.
    return POINT{ (width - cxIcon + 1) / 2, (height - cyIcon + 1) / 2 };
}

HCURSOR CVELTORCleanerDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CVELTORCleanerDlg::OnBnClickedClose()
{
    // Ends the dialog with IDOK, both before a removal and after it, when the button reads "Exit".
    OnOK();
}

void CVELTORCleanerDlg::OnEnChangeStatusEdit()
{
}
