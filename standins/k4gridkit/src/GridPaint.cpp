// Drawing of the grid: headers, cells with their text, the selection and the
// current cell.
#include "Grid.h"

#include <string>

namespace k4grid {

namespace {

// A memory bitmap of the window's size to draw into, copied to the window at the end.
class MemoryCanvas
{
public:
    MemoryCanvas(HDC hdcWindow, int nWidth, int nHeight)
        : m_hdcWindow(hdcWindow), m_nWidth(nWidth), m_nHeight(nHeight)
    {
        // Each step needs the one before; after a failure the remaining handles stay null, which
        // Dc and the destructor rely on.
        m_hdc = ::CreateCompatibleDC(hdcWindow);
        // The bitmap is made for the window's DC, because a new memory DC holds a monochrome one
        // and would yield the same.
        m_hBitmap = m_hdc ? ::CreateCompatibleBitmap(hdcWindow, nWidth, nHeight) : nullptr;
        if (m_hBitmap)
            m_hOld = ::SelectObject(m_hdc, m_hBitmap);
    }
    ~MemoryCanvas()
    {
        // The order matters: a bitmap cannot be deleted properly while it is selected into a DC,
        // so the old one goes back first.
        if (m_hOld)
            ::SelectObject(m_hdc, m_hOld);
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        if (m_hdc)
            ::DeleteDC(m_hdc);
    }
    // A copy would delete the same bitmap and DC a second time.
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // m_hOld is set last, so this one test covers the DC, the bitmap and the selection.
    HDC Dc() const { return m_hOld ? m_hdc : nullptr; }
    void CopyToWindow() const { ::BitBlt(m_hdcWindow, 0, 0, m_nWidth, m_nHeight, m_hdc, 0, 0, SRCCOPY); }

private:
    HDC m_hdcWindow;
    int m_nWidth;
    int m_nHeight;
    HDC m_hdc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

void FillLine(HDC hdc, LONG left, LONG top, LONG right, LONG bottom, int nColor)
{
    // FillRect leaves out the right and bottom edges, so a line one pixel wide needs right = left
    // + 1. The system colour brush is shared and must not be deleted.
    RECT line = {left, top, right, bottom};
    ::FillRect(hdc, &line, ::GetSysColorBrush(nColor));
}

} // namespace

void Grid::PaintWindow(HDC hdc) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // An empty client area has nothing to buffer and takes the direct way.
    if (m_drawingTechnique == gxDrawUsingMemDC && client.right > 0 && client.bottom > 0) {
        MemoryCanvas canvas(hdc, client.right, client.bottom);
        // Without a usable canvas, drawing falls through to the window itself, so a lack of GDI
        // memory costs the buffering and not the picture.
        if (canvas.Dc()) {
            Paint(canvas.Dc());
            canvas.CopyToWindow();
            return;
        }
    }
    Paint(hdc);
}

void Grid::Paint(HDC hdc) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(hdc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    if (!m_initialized)
        return;
    // The old font and background mode are kept and put back at the end, since the DC belongs to
    // the caller.
    HGDIOBJ hOldFont = ::SelectObject(hdc, m_hFont ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT));
    int nOldMode = ::SetBkMode(hdc, TRANSPARENT);

    // The header row and column stay in place; the others from the first in view.
    auto next = [](const Axis& axis, ROWCOL n) { return n == 0 ? axis.first : n + 1; };
    int top = 0;
    // With 5 as the first row in view the order is 0, 5, 6 and so on. Row 0 is let through even at
    // a count of 0, so an empty grid still shows its headers.
    for (ROWCOL row = 0; (row == 0 || row <= m_rows.count) && top < client.bottom; row = next(m_rows, row)) {
        int height = m_rows.Size(row);
        int left = 0;
        // A row of height 0 skips its columns altogether; a column cut by the right edge is still
        // drawn.
        for (ROWCOL col = 0; height > 0 && (col == 0 || col <= m_cols.count) && left < client.right;
             col = next(m_cols, col)) {
            int width = m_cols.Size(col);
            if (width > 0)
                PaintCell(hdc, row, col, RECT{left, top, left + width, top + height});
            left += width;
        }
        top += height;
    }

    // The current cell is framed while its editor does not cover it.
    RECT current;
    // Row 0 stands for no current cell, and CellRect fills the rectangle only for a cell in view,
    // so it has to be tested before the frame is drawn.
    if (!m_editorActive && m_curRow != 0 && CellRect(m_curRow, m_curCol, current)) {
        // Two nested frames give a border two pixels thick, darker while the grid window itself
        // has the focus.
        HBRUSH hBrush = ::GetSysColorBrush(::GetFocus() == m_hWnd ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
        ::FrameRect(hdc, &current, hBrush);
        ::InflateRect(&current, -1, -1);
        ::FrameRect(hdc, &current, hBrush);
    }
    ::SetBkMode(hdc, nOldMode);
    ::SelectObject(hdc, hOldFont);
}

void Grid::PaintCell(HDC hdc, ROWCOL nRow, ROWCOL nCol, const RECT& rect) const
{
    bool header = nRow == 0 || nCol == 0;
    bool selected = false;
    // Range bounds are inclusive and ranges may overlap; one hit is enough. Header colours win
    // over the selection below.
    for (const Range& range : m_selection)
        selected = selected || range.Contains(nRow, nCol);
    int background = header ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    int foreground = header ? COLOR_BTNTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    ::FillRect(hdc, &rect, ::GetSysColorBrush(background));

    std::string text;
    // Cells count from 1 but are stored from 0, so row 1, column 1 is [0][0]. Headers show their
    // number, (0, 3) as "3" and (4, 0) as "4", and the corner stays blank.
    if (!header)
        text = m_cells[nRow - 1][nCol - 1];
    else if (nRow != 0 || nCol != 0)
        text = std::to_string(nRow == 0 ? nCol : nRow);
    // A cell from 0 to 80 leaves 3 to 77 for its text, and the bottom pixel is kept for the grid
    // line.
    RECT inner = {rect.left + 3, rect.top, rect.right - 3, rect.bottom - 1};
    ::SetTextColor(hdc, ::GetSysColor(foreground));
    ::DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &inner,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (header ? DT_CENTER : DT_LEFT));

    int line = header ? COLOR_BTNSHADOW : COLOR_3DLIGHT;
    // The lines come after fill and text and lie within the cell's own last pixels, so
    // neighbouring cells do not paint over them.
    FillLine(hdc, rect.right - 1, rect.top, rect.right, rect.bottom, line);
    FillLine(hdc, rect.left, rect.bottom - 1, rect.right, rect.bottom, line);
}

} // namespace k4grid
