// The class library's window and application classes: the few pieces of the MFC
// model that the program uses, with MFC's names, over plain Win32.
#pragma once

#include <windows.h>


#include "afx/afxstr.h"

class CCmdTarget;
class CWnd;
class CDialog;

// ---- Message maps -----------------------------------------------------------
// A message map is a static table of entries; each entry names a message (and for
// WM_COMMAND a notification code and a control id) and a member handler of one of
// the signatures below. Lookup walks the class's table, then its base class's.

enum AfxSig
{
    AfxSig_end = 0,
    AfxSig_vv,   // void Handler()
    AfxSig_hcv,  // HCURSOR Handler()
};

typedef void (CCmdTarget::*AFX_PMSG)();
typedef HCURSOR (CCmdTarget::*AFX_PMSG_HCV)();

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode;
    UINT nID;
    AfxSig nSig;
    AFX_PMSG pfn;          // AfxSig_vv
    AFX_PMSG_HCV pfnHcv;   // AfxSig_hcv
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                           \
            { 0, 0, 0, AfxSig_end, nullptr, nullptr }                               \
        };                                                                          \
        static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, entries }; \
        return &map;                                                                \
    }

#define AFX_ENTRY_VV(message, code, id, memberFn) \
    { message, code, id, AfxSig_vv, static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(memberFn)), nullptr },

#define ON_WM_PAINT() AFX_ENTRY_VV(WM_PAINT, 0, 0, &ThisClass::OnPaint)
#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, 0, 0, AfxSig_hcv, nullptr, \
      static_cast<AFX_PMSG_HCV>(static_cast<HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon)) },
#define ON_COMMAND(id, memberFn) AFX_ENTRY_VV(WM_COMMAND, 0, id, memberFn)
#define ON_BN_CLICKED(id, memberFn) AFX_ENTRY_VV(WM_COMMAND, BN_CLICKED, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) AFX_ENTRY_VV(WM_COMMAND, EN_CHANGE, id, memberFn)

// The standard Help command, sent by F1.
#define ID_HELP 0xE146

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // Runs the handler that this object's message map gives for the message, if any.
    bool DispatchMessageMap(UINT message, UINT code, UINT id, LRESULT* result);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---- Windows ------------------------------------------------------------------

class CWnd : public CCmdTarget
{
public:
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    HWND Detach();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetWindowText(const wchar_t* text) const;
    BOOL EnableWindow(BOOL enable = TRUE) const;
    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;
    int MessageBox(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK) const;
};

class CButton : public CWnd {};
class CEdit : public CWnd {};
class CStatic : public CWnd {};

class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Attaches a control member to the dialog's control window once, when the
// dialog is loaded; it is detached when the dialog's window is destroyed.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void OnPaint();

private:
    friend void DDX_Control(CDataExchange*, int, CWnd&);
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool RouteCommand(UINT code, UINT id);
    void CenterOnScreen() const;
    void DetachAll();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // The controls bound by DDX_Control, detached when the window goes.
    static const int kMaxBoundControls = 16;
    CWnd* m_attached[kMaxBoundControls];
    int m_attachedCount;
};

// Paint context of one WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class CPaintDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

    HDC m_hDC;

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps;
};

// The hourglass while the thread works without pumping messages: shown on
// construction, the cursor before it put back on destruction. No message
// is handled meanwhile, so nothing sets the cursor in between.
class CWaitCursor
{
public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

// ---- Application --------------------------------------------------------------

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    void SetRegistryKey(const wchar_t* key);
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    const wchar_t* m_pszAppName = nullptr;
    const wchar_t* m_pszRegistryKey = nullptr;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    friend int AfxWinMain();
    CString m_strAppName;
    CString m_strRegistryKey;
};

class CWinAppEx : public CWinApp
{
public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    BOOL m_bResourceSmartUpdate;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
// The program hosts no ActiveX control, so there is nothing to enable.
inline void AfxEnableControlContainer() {}
// The library's start: the application object's InitInstance, then its exit.
int AfxWinMain();
