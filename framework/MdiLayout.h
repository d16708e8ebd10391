#pragma once
// Where the child windows of an MDI area go: the place of a new window, and the window
// commands that cascade, tile and arrange them.
class QMdiArea;
class QMdiSubWindow;

class MdiLayout {
public:
    explicit MdiLayout(QMdiArea& area) : m_area(area) {}

    // A new window gets three quarters of the area, each one a step down and right of
    // the one before, starting again at the top after a quarter of the height.
    void PlaceNew(QMdiSubWindow* child);
    void Cascade();
    // The windows that are not minimised in one column (oneAboveAnother) or one row.
    void Tile(bool oneAboveAnother);
    // Minimised windows in a row along the bottom edge.
    void ArrangeIcons();

private:
    QMdiArea& m_area;
};
