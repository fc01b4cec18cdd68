#include "contract/ToolBase.h"

CToolBase::CToolBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_pParent(parent) {
    m_bModal = 0;
    m_arrVersion.RemoveAll();
}

CToolBase::~CToolBase() {
    if (m_hIconBitmap) ::DeleteObject(m_hIconBitmap);
    if (m_hIconMask) ::DeleteObject(m_hIconMask);
}

BOOL CToolBase::CreateToolWindow(UINT templateId, CWnd* parent) {
    return Create(LOWORD(templateId), parent);
}
