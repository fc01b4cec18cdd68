// The dialog of the sixteen item names (template 204). The names travel between
// a book and the dialog through the host's settings, under "Item1" to "Item16";
// the two settings routines work without a shown dialog.
#pragma once

#include "book/MonthBook.h"
#include "platform/toolkit/Afx.h"

class BookServices;

constexpr UINT ITEM_NAMES_TEMPLATE_ID = 204;
constexpr int IDC_ITEMNAMES_RESET = 1110;
// The edit of item n (0-based): 1106 to 1109, then 1111 to 1122 (1110 is Reset).
constexpr int ItemNameEditId(int item) {
    return item < 4 ? 1106 + item : 1107 + item;
}

class CItemNamesDlg : public CDialog {
public:
    CItemNamesDlg() : CDialog(ITEM_NAMES_TEMPLATE_ID) {}

    // Runs the dialog, opening on the stored names over the built-in defaults.
    virtual int DoModalWithHost(BookServices* host);
    void PrepareNames(const ItemNames& defaults);
    // Stores all sixteen names under "Item1" to "Item16"; a null host means m_pHost.
    void WriteNameSettings(const ItemNames& names, BookServices* host);
    // Replaces each name whose stored text is not empty, cut to 31 bytes.
    void ReadNameSettings(ItemNames& names, BookServices* host);
    void ExchangeNames(BOOL fromControls);

    CEdit m_edits[BOOK_ITEM_COUNT];
    ItemNames m_szNamesAtOpen = {};
    ItemNames m_szNames = {};
    BookServices* m_pHost = nullptr; // the tool's host, as the book sees it (its BookServices)

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnReset() { ExchangeNames(FALSE); }
    afx_msg void OnNameRefusedChar(UINT id);
    DECLARE_MESSAGE_MAP()
};
