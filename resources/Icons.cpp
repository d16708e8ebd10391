// Icons 128 (application) and 129 (document), drawn at 16, 32 and 48 pixels.
#include <QPainter>
#include <QPixmap>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// A speech balloon holding the katakana "ミ" (three slanted strokes), drawn in a
// 32-unit square.
void Balloon(QPainter& p, const QRectF& r) {
    // Only the width of r sets the scale; its height is not used, so callers pass a square.
    const qreal s = r.width() / 32.0;
    auto at = [&](qreal x, qreal y) { return QPointF(r.x() + x * s, r.y() + y * s); };
    p.setPen(QPen(kBlack, std::max<qreal>(1.0, s)));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(at(1, 1), at(31, 25)));
    p.drawPolygon(QPolygonF({at(8, 21), at(5, 31), at(15, 23)}));
    // The order matters: this borderless white patch must cover the outlines of oval and tail, and
    // the strokes come after it.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(at(8, 20), at(14, 23)));  // hides the seam between tail and oval
    // The minimum keeps the strokes readable in small icons: in the 16-pixel application icon s is
    // 0.4375, so 2.6 * s would be only about 1.14.
    p.setPen(QPen(kRed, std::max<qreal>(1.5, 2.6 * s), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(11, 5), at(19, 8.5));
    p.drawLine(at(12, 10.5), at(19, 13.5));
    p.drawLine(at(10, 15.5), at(21, 20.5));
    p.setBrush(Qt::NoBrush);
}

// Size must be positive, as a null pixmap cannot be painted on.
QPixmap AppPicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, size >= 32);
    const qreal s = size / 32.0;
    p.setPen(QPen(kNavy, std::max<qreal>(1.0, s)));
    p.setBrush(kTeal);
    // The half-pixel inset keeps a one-pixel outline within the pixmap instead of cutting it at
    // the edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 5 * s, 5 * s);
    Balloon(p, QRectF(2 * s, 3 * s, 28 * s, 28 * s));
    return pm;
}

QPixmap DocumentPicture(int size) {
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, size >= 32);
    const qreal s = size / 32.0;
    auto at = [&](qreal x, qreal y) { return QPointF(x * s, y * s); };
    p.setPen(QPen(kBlack, std::max<qreal>(1.0, s)));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({at(5, 1), at(21, 1), at(27, 7), at(27, 31), at(5, 31)}));
    p.setBrush(kSilver);
    p.drawPolygon(QPolygonF({at(21, 1), at(21, 7), at(27, 7)}));
    p.setPen(QPen(kGrey, std::max<qreal>(1.0, s)));
    // Text lines at heights 10, 14, 18 and 22, ending in turn at 23 and 19. The balloon is drawn
    // later and covers part of them.
    for (int i = 0; i < 4; ++i) p.drawLine(at(9, 10 + 4 * i), at(23 - (i % 2) * 4, 10 + 4 * i));
    Balloon(p, QRectF(at(13, 15), at(31, 33)));
    return pm;
}

}  // namespace

QPixmap AppIconPicture(int size) {
    return AppPicture(size);
}

// Picks a drawing function by id and renders each size separately, so small icons get their own
// minimum line widths rather than a shrunken picture. An unknown id gives a null icon.
QIcon LoadAppIcon(unsigned id) {
    QPixmap (*draw)(int) = nullptr;
    if (id == IDR_MAINFRAME)
        draw = AppPicture;
    else if (id == IDR_MURMOTYPE)
        draw = DocumentPicture;
    else
        return QIcon();
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(draw(size));
    return icon;
}
