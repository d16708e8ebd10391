#include "framework/MdiLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace {

// A viewport too small to lay anything out in (not shown yet) counts as this size.
const QSize kFallbackSpace(800, 560);

}  // namespace

void MdiLayout::PlaceNew(QMdiSubWindow* child) {
    QSize space = m_area.viewport()->size();
    if (space.width() < 200 || space.height() < 150) space = kFallbackSpace;
    const QList<QMdiSubWindow*> windows = m_area.subWindowList(QMdiArea::CreationOrder);
    int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4;
    int index = std::max(0, static_cast<int>(windows.indexOf(child)));
    int cascade = std::max(1, (space.height() / 4) / std::max(step, 1));
    int offset = (index % cascade) * step;
    child->setGeometry(offset, offset, space.width() * 3 / 4, space.height() * 3 / 4);
}

void MdiLayout::Cascade() {
    m_area.cascadeSubWindows();
}

void MdiLayout::Tile(bool oneAboveAnother) {
    std::vector<QMdiSubWindow*> tiled;
    for (QMdiSubWindow* child : m_area.subWindowList(QMdiArea::CreationOrder))
        if (!child->isMinimized() && !child->isHidden()) tiled.push_back(child);
    if (tiled.empty()) return;
    QRect space = m_area.viewport()->rect();
    int n = static_cast<int>(tiled.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* child = tiled[i];
        if (child->isMaximized()) child->showNormal();
        QRect r;
        if (oneAboveAnother) {
            int top = space.height() * i / n, bottom = space.height() * (i + 1) / n;
            r = QRect(0, top, space.width(), bottom - top);
        } else {
            int left = space.width() * i / n, right = space.width() * (i + 1) / n;
            r = QRect(left, 0, right - left, space.height());
        }
        child->setGeometry(r);
    }
}

void MdiLayout::ArrangeIcons() {
    QRect space = m_area.viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* child : m_area.subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized()) continue;
        QSize size = child->size();
        child->move(x, space.height() - size.height());
        x += size.width();
    }
}
