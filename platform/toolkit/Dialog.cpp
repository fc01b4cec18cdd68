#include "platform/toolkit/Dialog.h"

#include "platform/controls/ButtonControls.h"
#include "platform/dialog/Dialog.h"
#include "platform/module/Module.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (!control.m_hWnd && dx && dx->m_pDlgWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, HandleOK)
ON_COMMAND(IDCANCEL, HandleCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// The class of a polymorphic object is defined where its virtual table lives.
HINSTANCE CDialog::TemplateModule() const {
    return platform::ModuleOfAddress(*reinterpret_cast<void* const*>(this));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd) return FALSE;
    m_nTemplateId = templateId;
    if (parent) m_pParentWnd = parent;
    const DialogTemplate* dialogTemplate = platform::FindDialogTemplate(TemplateModule(), LOWORD(templateId));
    if (!dialogTemplate) return FALSE;
    // The dialog's window is the first one made; the hook attaches this object to it
    // before its first message, so that WM_INITDIALOG reaches OnInitDialog.
    platform::SetThreadCreateHook(&CWnd::AttachCreatedWindow, this);
    HWND hwnd = ::CreateDialogIndirectParam(TemplateModule(), dialogTemplate,
                                            parent ? parent->m_hWnd : nullptr, nullptr, 0);
    platform::SetThreadCreateHook(nullptr, nullptr);
    if (!hwnd && m_hWnd) Detach();
    return hwnd != nullptr;
}

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (owner) owner = ::GetAncestorTopLevel(owner);
    // Without a parent the active window owns the dialog, as the toolkit's safe
    // owner does: it stays above it, and activation returns to it at the end.
    if (!Create(m_nTemplateId, m_pParentWnd ? m_pParentWnd : (owner ? CWnd::FromHandle(owner) : nullptr)))
        return -1;
    m_modalResult = -1;
    m_modalRunning = true;
    // Shown before the owner is disabled, so the owner loses activation first and
    // remembers its focused control for when it is active again.
    if (m_modalRunning && m_hWnd) ::ShowWindow(m_hWnd, SW_SHOW);
    const bool disableOwner = owner && ::IsWindowEnabled(owner) && owner != m_hWnd;
    if (disableOwner) ::EnableWindow(owner, FALSE);

    MSG msg;
    while (m_modalRunning && m_hWnd) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam)); // the thread's loop must see it too
            break;
        }
        const bool ours = msg.hwnd && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd));
        if (ours && PreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // The owner is enabled before the dialog goes, so that activation returns to it.
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        const HWND active = ::GetActiveWindow();
        if (owner && (active == m_hWnd || !active)) ::SetActiveWindow(owner);
        DestroyWindow();
    }
    return m_modalResult;
}

void CDialog::EndDialog(int result) {
    m_modalResult = result;
    m_modalRunning = false;
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                       (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}
