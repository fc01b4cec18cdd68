// CDialog: a dialog from a template of the module its class was compiled into,
// modeless (Create) or modal (DoModal, with its own message loop), and the data
// exchange that binds control objects to the dialog's controls.
#pragma once

#include "platform/toolkit/Wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds a control object to the dialog's control with that id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // A modeless dialog; the template's id is the low 16 bits of templateId.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Runs the dialog modally: its owner is disabled meanwhile and active again afterwards.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange*) {}
    // Keyboard navigation: keyboard and mouse input for the dialog and its controls
    // goes through the dialog manager (Tab, Return, Escape).
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT m_nTemplateId = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // The module whose resources hold this dialog's template: where its class lives.
    HINSTANCE TemplateModule() const;
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void HandleOK() { OnOK(); }
    afx_msg void HandleCancel() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

private:
    bool m_modalRunning = false;
    INT_PTR m_modalResult = -1;
};
