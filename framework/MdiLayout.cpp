#include "framework/MdiLayout.h"

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A viewport too small to lay anything out in (not shown yet) counts as this size.
const QSize kFallbackSpace(800, 560);

// Tells its layout when the area it watches changes its size.
class AreaResizeWatch : public QObject {
public:
    AreaResizeWatch(QWidget* viewport, std::function<void()> resized)
        : QObject(viewport), m_resized(std::move(resized)) {
        viewport->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

}  // namespace

QSize MdiLayout::Space() const {
    // Before the frame is shown its layout has not run and the viewport has no size yet:
    // lay the frame out now and take the area's inside, as the viewport will be.
    QSize space = m_area.viewport()->size();
    if (!m_area.isVisible()) {
        if (QLayout* layout = m_area.window()->layout()) layout->activate();
        space = m_area.contentsRect().size();
    }
    if (space.width() < 200 || space.height() < 150) space = kFallbackSpace;
    return space;
}

int MdiLayout::Step(const QMdiSubWindow* child) const {
    return std::max(1, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4);
}

void MdiLayout::PlaceNew(QMdiSubWindow* child) {
    Place(child);
    if (m_area.isVisible()) return;
    m_provisional.push_back({child, child->geometry(), Space()});
    if (!m_watch) m_watch = new AreaResizeWatch(m_area.viewport(), [this] { FollowArea(); });
}

void MdiLayout::FollowArea() {
    if (!m_area.isVisible()) return;
    std::erase_if(m_provisional, [](const Provisional& p) {
        return !p.child || p.child->geometry() != p.placed || p.child->isMaximized() ||
               p.child->isMinimized();
    });
    const QSize area = Space();
    for (Provisional& p : m_provisional) {
        if (area.width() <= p.area.width() && area.height() <= p.area.height()) continue;
        Place(p.child);
        p.placed = p.child->geometry();
        p.area = area.expandedTo(p.area);
    }
}

void MdiLayout::Place(QMdiSubWindow* child) {
    const QSize space = Space();
    const QList<QMdiSubWindow*> windows = m_area.subWindowList(QMdiArea::CreationOrder);
    int step = Step(child);
    int index = std::max(0, static_cast<int>(windows.indexOf(child)));
    int cascade = std::max(1, (space.height() / 4) / step);
    int offset = (index % cascade) * step;
    child->setGeometry(offset, offset, space.width() * 3 / 4, space.height() * 3 / 4);
}

void MdiLayout::Cascade() {
    QMdiSubWindow* active = m_area.currentSubWindow();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* child : m_area.subWindowList(QMdiArea::CreationOrder))
        if (!child->isMinimized() && !child->isHidden() && child != active)
            windows.push_back(child);
    if (active && !active->isMinimized() && !active->isHidden()) windows.push_back(active);
    if (windows.empty()) return;
    const QSize space = m_area.viewport()->size();
    const int step = Step(windows.front());
    // As many steps as leave each window at least half the area; then round again.
    const int n = static_cast<int>(windows.size());
    const int run = std::clamp(std::min(space.width(), space.height()) / 2 / step + 1, 1, n);
    const QSize size(std::max(space.width() - (run - 1) * step, 1),
                     std::max(space.height() - (run - 1) * step, 1));
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* child = windows[i];
        if (child->isMaximized()) child->showNormal();
        const int offset = (i % run) * step;
        child->setGeometry(QRect(QPoint(offset, offset), size));
        child->raise();
    }
    if (active) m_area.setActiveSubWindow(active);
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
