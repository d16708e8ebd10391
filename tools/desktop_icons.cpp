// Draws the application icon for the desktop's hicolor icon theme: OUT/SIZExSIZE/murmo.png
// for each size. Built and run at build time; the icon is drawn shapes, no font.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "resources/Resources.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2").arg(out).arg(size);
        if (!QDir().mkpath(dir) || !AppIconPicture(size).save(dir + QStringLiteral("/murmo.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
