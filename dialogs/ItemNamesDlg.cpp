#include "dialogs/ItemNamesDlg.h"

#include "book/BookServices.h"
#include "book/FieldText.h"
#include "book/SettingKeys.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CItemNamesDlg, CDialog)
ON_BN_CLICKED(IDC_ITEMNAMES_RESET, OnReset)
ON_CONTROL_RANGE(EN_REFUSEDCHAR, ItemNameEditId(0), ItemNameEditId(BOOK_ITEM_COUNT - 1), OnNameRefusedChar)
END_MESSAGE_MAP()

// A name's edit beeped at a character a month file cannot hold; its balloon says why.
void CItemNamesDlg::OnNameRefusedChar(UINT id) {
    for (CEdit& edit : m_edits) {
        if (edit.m_hWnd && ::GetDlgCtrlID(edit.m_hWnd) == static_cast<int>(id))
            edit.ShowBalloonTip(nullptr, UNSAVABLE_CHAR_NOTICE);
    }
}

int CItemNamesDlg::DoModalWithHost(BookServices* host) {
    m_pHost = host;
    PrepareNames(DEFAULT_ITEM_NAMES);
    return static_cast<int>(DoModal());
}

void CItemNamesDlg::PrepareNames(const ItemNames& defaults) {
    std::memcpy(m_szNamesAtOpen, defaults, sizeof m_szNamesAtOpen);
    ReadNameSettings(m_szNamesAtOpen, m_pHost);
    std::memcpy(m_szNames, m_szNamesAtOpen, sizeof m_szNames);
}

void CItemNamesDlg::WriteNameSettings(const ItemNames& names, BookServices* host) {
    if (!host) host = m_pHost;
    if (!host) return;
    for (int n = 0; n < BOOK_ITEM_COUNT; ++n) host->WriteSetting(KeyTable[KEY_ITEM1 + n], names[n]);
}

void CItemNamesDlg::ReadNameSettings(ItemNames& names, BookServices* host) {
    if (!host) host = m_pHost;
    if (host) ReadItemNameSettings(*host, names);
}

void CItemNamesDlg::ExchangeNames(BOOL fromControls) {
    for (int n = 0; n < BOOK_ITEM_COUNT; ++n) {
        if (!m_edits[n].m_hWnd) continue;
        if (fromControls) {
            CString text;
            m_edits[n].GetWindowText(text);
            CopyField(m_szNames[n], ITEM_NAME_SIZE, text, text.GetLength());
        } else {
            m_edits[n].SetWindowText(m_szNamesAtOpen[n]);
        }
    }
}

void CItemNamesDlg::DoDataExchange(CDataExchange* dx) {
    for (int n = 0; n < BOOK_ITEM_COUNT; ++n) DDX_Control(dx, ItemNameEditId(n), m_edits[n]);
}

BOOL CItemNamesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ExchangeNames(FALSE);
    return TRUE;
}

void CItemNamesDlg::OnOK() {
    ExchangeNames(TRUE);
    WriteNameSettings(m_szNames, m_pHost);
    CDialog::OnOK();
}
