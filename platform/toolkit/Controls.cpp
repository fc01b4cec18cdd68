#include "platform/toolkit/Controls.h"

#include "platform/controls/ButtonControls.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/core/Files.h"
#include "platform/module/Module.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

HICON CStatic::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL highlight) {
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight));
}
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    SendMessage(BM_SETSTYLE, style, redraw);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(SendMessage(EM_GETSEL));
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
void CEdit::LimitText(int bytes) {
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(bytes));
}
BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}
int CEdit::LineFromChar(int index) const {
    return static_cast<int>(SendMessage(0xC9 /* EM_LINEFROMCHAR */, static_cast<WPARAM>(index)));
}

int CComboBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::InsertString(int index, LPCSTR text) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, index));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CComboBox::GetLBText(int index, LPSTR text) const {
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
void CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBuffer(length + 1));
    text.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, LPCSTR text) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
BOOL CComboBox::LimitText(int bytes) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(bytes)));
}
void CComboBox::ShowDropDown(BOOL show) {
    SendMessage(CB_SHOWDROPDOWN, show);
}

int CListBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::InsertString(int index, LPCSTR text) {
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(LB_DELETESTRING, index));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CListBox::GetText(int index, LPSTR text) const {
    return static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
void CListBox::GetText(int index, CString& text) const {
    const int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetText(index, text.GetBuffer(length + 1));
    text.ReleaseBuffer();
}
int CListBox::GetTextLen(int index) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}
int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

// ---------------------------------------------------------------------------
// Bitmap buttons

BOOL CBitmapButton::LoadBitmaps(HINSTANCE module, LPCSTR normal, LPCSTR selected, LPCSTR focus,
                                LPCSTR disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.Attach(::LoadBitmap(module, normal))) return FALSE;
    if (selected) m_bitmapSel.Attach(::LoadBitmap(module, selected));
    if (focus) m_bitmapFocus.Attach(::LoadBitmap(module, focus));
    if (disabled) m_bitmapDisabled.Attach(::LoadBitmap(module, disabled));
    return TRUE;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
    if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
    CString stem;
    GetWindowText(stem);
    // The parent's class lives where its virtual table is: its module holds the pictures.
    const HINSTANCE module = platform::ModuleOfAddress(*reinterpret_cast<void* const*>(parent));
    if (!LoadBitmaps(module, stem + "U", stem + "D", stem + "F", stem + "X")) return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    BITMAP bm{};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CBitmap* picture = &m_bitmap;
    if ((dis->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) {
        picture = &m_bitmapSel;
    } else if ((dis->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) {
        picture = &m_bitmapFocus;
    } else if ((dis->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) {
        picture = &m_bitmapDisabled;
    }
    HDC memory = ::CreateCompatibleDC(dis->hDC);
    HGDIOBJ old = ::SelectObject(memory, picture->m_hObject);
    const RECT& r = dis->rcItem;
    ::BitBlt(dis->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

// ---------------------------------------------------------------------------
// Tooltips

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rectTool, UINT_PTR toolId) {
    if (!wnd) return FALSE;
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.uFlags = rectTool ? 0 : TTF_IDISHWND;
    info.hwnd = rectTool ? wnd->m_hWnd : ::GetParent(wnd->m_hWnd);
    info.uId = rectTool ? toolId : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    if (rectTool) info.rect = *rectTool;
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}
void CToolTipCtrl::RelayEvent(LPMSG msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}
void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, activate);
}
void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}

// ---------------------------------------------------------------------------
// Finding files

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
    Close();
    CString spec = pattern ? pattern : "*.*";
    // The folder keeps the caller's spelling; the kernel gets slashes.
    int slash = std::max(spec.ReverseFind('\\'), spec.ReverseFind('/'));
    m_folder = slash >= 0 ? spec.Left(slash) : CString(".");
    CString wildcard = slash >= 0 ? spec.Mid(slash + 1) : spec;
    if (wildcard == "*.*") wildcard = "*";
    // The names are matched as the file system spells them, in UTF-8.
    std::string folder, nativeWildcard;
    if (!platform::NativePath(m_folder, folder) || !platform::NativePath(wildcard, nativeWildcard))
        return FALSE;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return FALSE;
    std::vector<std::pair<CString, bool>> found;
    std::string name;
    while (dirent* entry = readdir(dir)) {
        // Windows matches names without regard to case.
        if (fnmatch(nativeWildcard.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        // A name without a Shift-JIS form would lead to another file: it is not listed.
        if (!platform::NameFromNative(entry->d_name, name)) continue;
        // The folder's listing tells most entries' kind; ask the file system only when not.
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isDir = ::stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        found.emplace_back(CString(name.c_str()), isDir);
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [name, isDir] : found) {
        m_names.push_back(name);
        m_directories.push_back(isDir);
    }
    m_next = 0;
    m_current = -1;
    return m_names.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_next >= static_cast<int>(m_names.size())) return FALSE;
    m_current = m_next++;
    return m_next < static_cast<int>(m_names.size()) ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_current >= 0 ? m_names[m_current] : CString();
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFilePath() const {
    return m_current >= 0 ? m_folder + "\\" + m_names[m_current] : CString();
}

BOOL CFileFind::IsDirectory() const {
    return m_current >= 0 && m_directories[m_current];
}

BOOL CFileFind::IsDots() const {
    const CString name = GetFileName();
    return name == "." || name == "..";
}

void CFileFind::Close() {
    m_names.clear();
    m_directories.clear();
    m_next = 0;
    m_current = -1;
}
