#pragma once
// Where the child windows of an MDI area go: the place of a new window, and the window
// commands that cascade, tile and arrange them.
class QMdiArea;
class QMdiSubWindow;
class QSize;

class MdiLayout {
public:
    explicit MdiLayout(QMdiArea& area) : m_area(area) {}

    // A new window gets three quarters of the area, each one a step down and right of
    // the one before, starting again at the top after a quarter of the height.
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
    // The size the windows are laid out in, also before the frame was first shown.
    QSize Space() const;
    int Step(const QMdiSubWindow* child) const;

    QMdiArea& m_area;
};
