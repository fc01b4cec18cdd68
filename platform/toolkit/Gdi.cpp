#include "platform/toolkit/Gdi.h"

#include "platform/toolkit/Wnd.h"

#include <memory>
#include <unordered_map>

namespace {

// Temporary wrappers for handles, released when the thread's outermost message
// is handled (or, outside any message, when the next such wrapper is asked for
// after that).
struct Temporaries {
    std::unordered_map<HDC, std::unique_ptr<CDC>> dcs;
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> objects;
};
thread_local Temporaries t_gdi;

template <class T, class H> T* TemporaryObject(H handle) {
    if (!handle) return nullptr;
    auto& slot = t_gdi.objects[handle];
    if (!slot) {
        auto object = std::make_unique<T>();
        object->m_hObject = handle;
        slot = std::move(object);
    }
    return static_cast<T*>(slot.get());
}

} // namespace

// The temporary wrappers FromHandle made during the outermost message: each lets
// go of its handle, which stays its owner's.
namespace platform::detail {
void ReleaseTemporaryGdiObjects() {
    for (auto& [h, dc] : t_gdi.dcs) dc->m_hDC = nullptr;
    t_gdi.dcs.clear();
    for (auto& [h, object] : t_gdi.objects) object->m_hObject = nullptr; // not theirs to delete
    t_gdi.objects.clear();
}
} // namespace platform::detail

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

// A bitmap still selected into a DC is refused: it stays ours, to delete once free.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject || !::DeleteObject(m_hObject)) return FALSE;
    m_hObject = nullptr;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    if (m_hObject) return FALSE;
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

CFont* CFont::FromHandle(HFONT font) {
    return TemporaryObject<CFont>(static_cast<HGDIOBJ>(font));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (m_hObject) return FALSE;
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    return ::GetObject(m_hObject, sizeof(BITMAP), bitmap);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return TemporaryObject<CBitmap>(static_cast<HGDIOBJ>(bitmap));
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (m_hObject) return FALSE;
    return Attach(::CreatePen(style, width, color));
}

CPen* CPen::FromHandle(HPEN pen) {
    return TemporaryObject<CPen>(static_cast<HGDIOBJ>(pen));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_hObject) return FALSE;
    return Attach(::CreateSolidBrush(color));
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    return TemporaryObject<CBrush>(static_cast<HGDIOBJ>(brush));
}

CDC::~CDC() {
    if (m_ownsDC && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hdc) {
    if (!hdc) return nullptr;
    auto& slot = t_gdi.dcs[hdc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = hdc;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC hdc) {
    if (m_hDC || !hdc) return FALSE;
    m_hDC = hdc;
    m_ownsDC = false;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = nullptr;
    m_ownsDC = false;
    return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_ownsDC = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    const BOOL deleted = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_ownsDC = false;
    return deleted;
}

CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    return ::SelectObject(m_hDC, object);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
