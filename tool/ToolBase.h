// The tool contract the host drives, the other half of the header pair with
// ToolHost.h: the abstract tool (a modeless dialog), its seven operations in
// slot order, and the factory every tool module exports.
#pragma once

#include "platform/toolkit/Afx.h"
#include "tool/ToolHost.h"

#include <atomic>

struct SearchRequest;

class CToolBase : public CDialog {
public:
    CToolBase(UINT templateId, CWnd* parent);
    ~CToolBase() override;

    CToolHost* m_pHost = nullptr;    // not owned
    CStringArray m_arrVersion;       // version-history lines, oldest first
    CWnd* m_pParent = nullptr;       // receives the tool's notifications; not owned
    CWinThread* m_pThread = nullptr; // valid only while the tool window's thread runs
    int m_nReserved = 0;             // the host's; the tool neither sets nor reads it
    int m_nToolId = 0;
    CString m_strName;
    int m_nToolFlag1 = 0;
    int m_nToolFlag2 = 0;
    HBITMAP m_hIconBitmap = nullptr; // owned
    HBITMAP m_hIconMask = nullptr;   // owned
    // 1 while the tool shows a modal dialog or a message box; the host reads it
    // from its own thread.
    std::atomic<int> m_bModal{0};

    virtual int SaveState() = 0;
    virtual int Search(SearchRequest* request, const char* text) = 0;
    virtual const char* GetToolName() = 0;
    // The modeless dialog from the template numbered by the id's low 16 bits.
    virtual BOOL CreateToolWindow(UINT templateId, CWnd* parent);
    virtual void OpenTool() = 0;
    virtual UINT GetTemplateId() = 0;
    virtual LRESULT OnEditItemNames(WPARAM wParam, LPARAM lParam) = 0;
};

// The one export of a tool module.
extern "C" CToolBase* NewQuillionTool(CWnd* parent, CToolHost* host);
using NewQuillionToolProc = CToolBase* (*)(CWnd* parent, CToolHost* host);
