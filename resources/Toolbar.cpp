// Toolbar 128 and its bitmap: 18 pictures of 18 × 18 pixels side by side, drawn here in
// the sixteen colours of the classic palette on a transparent ground, from lines and
// shapes only, so that they look the same whatever fonts a machine has.
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QtMath>
#include <functional>
#include <iterator>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

constexpr unsigned kMainToolbar[] = {
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    ID_FILE_PRINT,
    0,
    ID_SPEAK,
    ID_SPEAK_STOP,
    ID_SPEECH_SETTING,
    ID_WORD_REGISTER,
    0,
    ID_EDIT_CUT,
    ID_EDIT_COPY,
    ID_EDIT_PASTE,
    0,
    ID_WINDOW_TILE_HORZ,
    ID_WINDOW_TILE_VERT,
    ID_WINDOW_CASCADE,
    0,
    ID_FONT_SETTING,
    ID_EDIT_FIND,
    ID_EDIT_REPLACE,
    0,
    ID_HELP,
};

constexpr ToolbarDef kToolbars[] = {
    {IDR_MAINFRAME, 18, 18, kMainToolbar, static_cast<int>(std::size(kMainToolbar))},
};

// The classic sixteen colours.
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kOlive(0x80, 0x80, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kCyan(0x00, 0xFF, 0xFF);
const QColor kWhite(0xFF, 0xFF, 0xFF);

using Painter = QPainter;

void Box(Painter& p, int x, int y, int w, int h, const QColor& fill, const QColor& edge) {
    p.fillRect(x, y, w, h, edge);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void Line(Painter& p, int x1, int y1, int x2, int y2, const QColor& c, int width = 1) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(x1, y1, x2, y2);
}

void Poly(Painter& p, std::initializer_list<QPoint> pts, const QColor& fill, const QColor& edge) {
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPolygon(QPolygon(QList<QPoint>(pts)));
    p.setBrush(Qt::NoBrush);
}

// A sheet of paper with a folded top-right corner.
void Page(Painter& p, int x, int y, int w, int h) {
    Poly(p, {{x, y}, {x + w - 5, y}, {x + w - 1, y + 4}, {x + w - 1, y + h - 1}, {x, y + h - 1}},
         kWhite, kBlack);
    Poly(p, {{x + w - 5, y}, {x + w - 5, y + 4}, {x + w - 1, y + 4}}, kSilver, kBlack);
}

void TextLines(Painter& p, int x, int y, int w, int count, const QColor& c) {
    for (int i = 0; i < count; ++i) Line(p, x, y + 2 * i, x + w - 1 - (i % 2) * 2, y + 2 * i, c);
}

// A small window with a title bar.
void Window(Painter& p, int x, int y, int w, int h) {
    Box(p, x, y, w, h, kWhite, kBlack);
    p.fillRect(x + 1, y + 1, w - 2, 2, kNavy);
}

void Magnifier(Painter& p, int x, int y, int r) {
    Line(p, x + r + 1, y + r + 1, x + 2 * r + 3, y + 2 * r + 3, kMaroon, 3);
    p.setPen(QPen(kBlack, 2));
    p.setBrush(kCyan);
    p.drawEllipse(QPoint(x, y), r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(kWhite);
    p.drawPoint(x - 1, y - 2);
    p.drawPoint(x - 2, y - 1);
}

void DrawNew(Painter& p) {
    Page(p, 3, 1, 12, 16);
}

void DrawOpen(Painter& p) {
    Poly(p, {{1, 4}, {5, 4}, {6, 5}, {12, 5}, {12, 7}, {1, 15}}, kYellow, kBlack);
    Poly(p, {{1, 15}, {4, 8}, {16, 8}, {13, 15}}, kOlive, kBlack);
    Line(p, 11, 1, 15, 1, kBlack);
    Line(p, 15, 1, 15, 5, kBlack);
    Poly(p, {{13, 4}, {17, 4}, {15, 6}}, kBlack, kBlack);
}

void DrawSave(Painter& p) {
    Box(p, 2, 2, 14, 14, kNavy, kBlack);
    p.fillRect(5, 3, 8, 6, kWhite);
    Line(p, 6, 5, 11, 5, kGrey);
    Line(p, 6, 7, 11, 7, kGrey);
    p.fillRect(6, 11, 6, 5, kSilver);
    p.fillRect(7, 12, 2, 3, kNavy);
}

void DrawPrint(Painter& p) {
    Page(p, 5, 1, 8, 7);
    Box(p, 1, 7, 16, 7, kSilver, kBlack);
    Line(p, 2, 8, 15, 8, kWhite);
    p.fillRect(13, 10, 2, 1, kGreen);
    Box(p, 4, 12, 10, 5, kWhite, kBlack);
    Line(p, 6, 14, 11, 14, kGrey);
}

void DrawSpeak(Painter& p) {
    Box(p, 1, 6, 4, 6, kSilver, kBlack);
    Poly(p, {{4, 6}, {9, 2}, {9, 15}, {4, 11}}, kGrey, kBlack);
    p.setPen(QPen(kBlue, 1));
    p.drawArc(QRect(7, 5, 5, 8), -60 * 16, 120 * 16);
    p.drawArc(QRect(7, 3, 8, 12), -60 * 16, 120 * 16);
    p.setPen(QPen(kRed, 1));
    p.drawArc(QRect(7, 1, 10, 16), -60 * 16, 120 * 16);
}

void DrawStop(Painter& p) {
    Box(p, 3, 3, 12, 12, kRed, kMaroon);
    Line(p, 4, 4, 13, 4, kWhite);
    Line(p, 4, 4, 4, 13, kWhite);
}

void DrawSpeed(Painter& p) {
    // A metronome: its tempo is the speed, its swinging the repetition.
    Poly(p, {{6, 1}, {11, 1}, {15, 16}, {2, 16}}, kOlive, kBlack);
    Poly(p, {{7, 3}, {10, 3}, {12, 12}, {5, 12}}, kWhite, kMaroon);
    p.fillRect(3, 13, 12, 3, kMaroon);
    Line(p, 8, 12, 14, 1, kBlack);
    p.fillRect(11, 5, 3, 2, kRed);
    p.setPen(kBlack);
    p.drawPoint(7, 5);
    p.drawPoint(7, 8);
}

void DrawWordRegister(Painter& p) {
    Box(p, 1, 4, 11, 13, kBlue, kBlack);
    p.fillRect(3, 5, 8, 11, kWhite);
    Line(p, 2, 5, 2, 15, kNavy);
    TextLines(p, 4, 7, 6, 4, kGrey);
    // Pen across the book.
    Line(p, 8, 13, 15, 2, kYellow, 2);
    Line(p, 9, 14, 16, 3, kOlive);
    p.setPen(kBlack);
    p.drawPoint(7, 15);
    p.fillRect(15, 1, 2, 2, kRed);
}

void DrawCut(Painter& p) {
    Line(p, 6, 1, 10, 10, kGrey);
    Line(p, 11, 1, 7, 10, kGrey);
    Line(p, 5, 1, 9, 10, kBlack);
    Line(p, 12, 1, 8, 10, kBlack);
    p.setPen(QPen(kNavy, 2));
    p.drawEllipse(QRect(2, 11, 5, 5));
    p.drawEllipse(QRect(10, 11, 5, 5));
}

void DrawCopy(Painter& p) {
    Page(p, 1, 1, 10, 12);
    TextLines(p, 3, 5, 5, 3, kNavy);
    Page(p, 7, 5, 10, 12);
    TextLines(p, 9, 9, 5, 3, kNavy);
}

void DrawPaste(Painter& p) {
    Box(p, 1, 2, 12, 15, kOlive, kBlack);
    Box(p, 4, 1, 6, 3, kSilver, kBlack);
    Page(p, 7, 6, 10, 11);
    TextLines(p, 9, 10, 5, 3, kNavy);
}

void DrawTileHorz(Painter& p) {
    Window(p, 1, 1, 16, 8);
    Window(p, 1, 9, 16, 8);
}

void DrawTileVert(Painter& p) {
    Window(p, 1, 1, 8, 16);
    Window(p, 9, 1, 8, 16);
}

void DrawCascade(Painter& p) {
    Window(p, 1, 1, 11, 9);
    Window(p, 4, 4, 11, 9);
    Window(p, 7, 7, 10, 10);
}

void DrawFont(Painter& p) {
    // A serif capital A: thin left stroke, heavy right stroke, crossbar, foot serifs.
    Line(p, 8, 2, 4, 14, kNavy);
    Poly(p, {{8, 1}, {10, 1}, {14, 14}, {12, 14}}, kNavy, kNavy);
    Line(p, 6, 10, 12, 10, kNavy);
    Line(p, 2, 15, 6, 15, kNavy);
    Line(p, 11, 15, 16, 15, kNavy);
}

void DrawFind(Painter& p) {
    Page(p, 7, 1, 10, 13);
    TextLines(p, 9, 5, 5, 4, kGrey);
    Magnifier(p, 6, 7, 4);
}

void DrawReplace(Painter& p) {
    Page(p, 8, 1, 9, 11);
    TextLines(p, 10, 5, 4, 3, kGrey);
    Magnifier(p, 5, 5, 3);
    // Arrow: the found text gives way to another.
    Line(p, 2, 14, 12, 14, kRed, 2);
    Poly(p, {{12, 11}, {16, 14}, {12, 17}}, kRed, kRed);
}

void DrawHelp(Painter& p) {
    p.setPen(kBlack);
    p.setBrush(kYellow);
    p.drawEllipse(QRect(1, 1, 15, 15));
    p.setBrush(Qt::NoBrush);
    // A question mark: the hook, the stem below it, the dot.
    Poly(p,
         {{6, 4},
          {7, 3},
          {10, 3},
          {11, 4},
          {11, 7},
          {9, 9},
          {9, 10},
          {8, 10},
          {8, 8},
          {10, 6},
          {10, 5},
          {9, 4},
          {8, 4},
          {7, 5},
          {7, 6},
          {6, 6}},
         kNavy, kNavy);
    p.fillRect(8, 12, 2, 2, kNavy);
}

QImage DrawMainToolbar(qreal scale) {
    const std::function<void(Painter&)> pictures[] = {
        DrawNew,      DrawOpen,         DrawSave, DrawPrint, DrawSpeak,   DrawStop,
        DrawSpeed,    DrawWordRegister, DrawCut,  DrawCopy,  DrawPaste,   DrawTileHorz,
        DrawTileVert, DrawCascade,      DrawFont, DrawFind,  DrawReplace, DrawHelp,
    };
    const int width = 18 * static_cast<int>(std::size(pictures));
    QImage strip(qCeil(width * scale), qCeil(18 * scale), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    strip.setDevicePixelRatio(scale);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (size_t i = 0; i < std::size(pictures); ++i) {
        p.save();
        p.translate(18 * static_cast<int>(i), 0);
        p.setClipRect(0, 0, 18, 18);
        pictures[i](p);
        p.restore();
    }
    return strip;
}

}  // namespace

const ToolbarDef* FindToolbar(unsigned id) {
    for (const ToolbarDef& bar : kToolbars)
        if (bar.id == id) return &bar;
    return nullptr;
}

QImage ToolbarBitmap(unsigned id, qreal scale) {
    if (id != IDR_MAINFRAME || scale <= 0) return QImage();
    static const QImage strip = DrawMainToolbar(1);
    return scale == 1 ? strip : DrawMainToolbar(scale);
}
