#pragma once
// Where the child windows of an MDI area go: the place of a new window, and the window
// commands that cascade, tile and arrange them.
#include <QPointer>
#include <QRect>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QObject;
class QSize;

class MdiLayout {
public:
    explicit MdiLayout(QMdiArea& area) : m_area(area) {}

    // A new window gets three quarters of the area, each one a step down and right of
    // the one before, starting again at the top after a quarter of the height. One placed
    // before the area is on the screen (the windows of the start) is placed again as the
    // area grows (the frame shown maximised), until it is moved, sized or arranged; an area
    // that shrinks leaves it as it is, with scroll bars.
    void PlaceNew(QMdiSubWindow* child);
    // The windows that are not minimised, each a title bar down and right of the one
    // before, sized so that the last reaches the bottom right corner of the area; the
    // active window comes last, on top.
    void Cascade();
    // The windows that are not minimised in one column (oneAboveAnother) or one row.
    void Tile(bool oneAboveAnother);
    // Minimised windows in a row along the bottom edge.
    void ArrangeIcons();

private:
    void Place(QMdiSubWindow* child);
    void FollowArea();

    // The size the windows are laid out in, also before the frame was first shown.
    QSize Space() const;
    int Step(const QMdiSubWindow* child) const;

    QMdiArea& m_area;
    struct Provisional {
        QPointer<QMdiSubWindow> child;
        QRect placed;
        QSize area;  // the area's size it was placed in
    };
    std::vector<Provisional> m_provisional;
    QObject* m_watch = nullptr;  // the area's child: goes with it
};
