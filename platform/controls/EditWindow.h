// Internal to the EDIT control: the state and behaviour of one edit window.
// Its text, selection and undo are an EditText; this class adds what a window
// needs around them: the styles, the font, the lines the text is laid out in,
// scrolling, the caret's blink, the clipboard and the notifications. Its
// geometry is in EditLayout.cpp, its messages and painting in Edit.cpp.
#pragma once

#include "platform/controls/ControlSupport.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/EditText.h"
#include "platform/core/DoubleByteInput.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <string>
#include <vector>

namespace platform::controls {

// One line as laid out: a paragraph, or a piece of one where it wraps.
struct EditLine {
    size_t start; // first byte
    size_t end;   // one past the last shown byte; a CR LF that ends the line is not part of it
};

class EditWindow {
public:
    static constexpr UINT_PTR kBlinkTimer = 0xEC01;
    static constexpr UINT_PTR kBalloonTimer = 0xEC02;

    EditWindow(HWND hwnd, const CREATESTRUCT& cs);
    ~EditWindow();
    EditWindow(const EditWindow&) = delete;
    EditWindow& operator=(const EditWindow&) = delete;

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static constexpr UINT kBlinkMs = 530;
    static constexpr UINT kBalloonMs = 5000;
    static constexpr size_t kDefaultLimit = 32767; // what Windows allows before EM_LIMITTEXT
    static constexpr size_t kNoLimit = 0x7FFFFFFE;

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_STYLE)); }
    bool Multi() const { return Style() & ES_MULTILINE; }
    bool ReadOnly() const { return Style() & ES_READONLY; }
    bool Password() const { return !Multi() && (Style() & ES_PASSWORD); }
    size_t SelMin() const { return m_model.SelMin(); }
    size_t SelMax() const { return m_model.SelMax(); }
    HFONT FontInUse() const { return FontOrDefault(m_font); }

    // The text and the caret's steps over it.
    const std::string& Text() const { return m_model.Text(); }
    size_t Caret() const { return m_model.Caret(); }
    size_t Unit(size_t p) const { return m_model.Unit(p); }
    size_t Snap(size_t p) const { return m_model.Snap(p); }
    size_t Prev(size_t p) const { return m_model.Prev(p); }
    size_t Next(size_t p) const { return m_model.Next(p); }
    std::string Converted(std::string s) const;

    // Geometry
    void UpdateFontMetrics();
    void UseFontMargins();
    RECT FormatRect() const;
    int FormatWidth() const {
        const RECT r = FormatRect();
        return std::max(0, static_cast<int>(r.right - r.left));
    }
    int MeasureBytes(const char* s, size_t n) const;
    int Width(size_t a, size_t b) const { return a < b ? MeasureBytes(Text().data() + a, b - a) : 0; }
    std::string Shown(size_t a, size_t b) const;
    void Layout();
    void WrapParagraph(size_t p, size_t q, int avail);
    size_t LineOf(size_t p) const;
    int VisibleLines() const;
    int LineOriginX(const EditLine& line) const;
    POINT PointOf(size_t p) const;
    size_t HitLine(size_t line, int x) const;
    size_t HitTest(int x, int y) const;
    void ScrollCaretIntoView();

    // Changes
    void Invalidate() { InvalidateRect(m_hwnd, nullptr, FALSE); }
    void Notify(WORD code);
    void RestartBlink();
    void SetSelection(size_t anchor, size_t caret);
    void MoveCaret(size_t p, bool extend);
    void TextChanged();
    bool ReplaceSelection(std::string insert, bool canUndo, bool typing);
    void Type(std::string chars);
    void DeleteBack();
    void DeleteForward();
    void Copy();
    void Paste();
    void Undo();
    void SetText(const char* text);
    void SelectWordAt(size_t p);
    void RefuseCharacter();
    void ShowBalloon(const EDITBALLOONTIP& tip);
    void HideBalloon();

    // Messages
    void OnChar(BYTE c);
    void OnKeyDown(WPARAM key);
    bool InDialog() const;
    bool LeftToTheDialog(const MSG* msg) const;
    void MoveVertically(long lines, bool extend);
    void Paint(HDC hdc);
    int DrawRun(HDC hdc, int x, int y, size_t a, size_t b);

    HWND m_hwnd;
    EditText m_model; // the text, the selection and the undo
    size_t m_limit = kDefaultLimit;
    bool m_focused = false;
    bool m_caretOn = false; // the blink phase
    bool m_dragging = false;
    platform::DoubleByteInput m_input; // a typed lead byte waits here for its trail byte
    HFONT m_font = nullptr;
    HDC m_measure = nullptr;
    int m_lineHeight = 1;
    int m_averageWidth = 1;
    int m_marginLeft = 1, m_marginRight = 1;
    int m_passwordWidth = 1;
    char m_passwordChar = '*';
    int m_scrollX = 0;
    size_t m_firstLine = 0;
    int m_goalX = -1; // the column kept while the caret moves up and down
    std::vector<EditLine> m_lines;
    HWND m_balloon = nullptr; // the tooltip that says why, made when first needed
};

} // namespace platform::controls
