// The tool contract the host drives, the other half of the header pair with
// ToolHost.h: the abstract tool (a modeless dialog), its seven operations in
// slot order, and the factory every tool module exports.
#pragma once

#include "contract/ToolHost.h"
#include "platform/toolkit/Afx.h"

#include <atomic>
#include <cstddef>

class CWnd;

// The host's request for a note search. The host owns it and may set bStop from
// another thread while the search runs; the tool only reads it. On this 64-bit
// platform every field sits at its natural place: the window pointer at 0, the
// mode at 8, six bytes the tool does not read, the stop flag at 16.
struct SearchRequest {
    CWnd* pResultWnd = nullptr; // receives WM_TOOL_SEARCHRESULT lines
    WORD wMode = 0;             // 0, the only mode there is
    BYTE reserved[6] = {};
    std::atomic<int> bStop{0}; // non-zero: end the search, at the latest before the next line
};
static_assert(offsetof(SearchRequest, wMode) == 8 && offsetof(SearchRequest, bStop) == 16);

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
