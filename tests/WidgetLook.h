#pragma once
// How a widget looks as drawn, for the GUI tests.
#include <QColor>
#include <QImage>
#include <QWidget>

// The mean lightness of a widget as drawn, 0 to 255.
inline int Lightness(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightness();
    const long long n = static_cast<long long>(image.width()) * image.height();
    return n > 0 ? static_cast<int>(sum / n) : 0;
}
