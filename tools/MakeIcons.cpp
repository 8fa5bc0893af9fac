// Writes the window's icon as PNG files for the desktop's icon theme: the drawn 16 and 32
// pixel images, and larger sizes scaled from them pixel for pixel so that they stay crisp.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "launcher/Form1Design.h"
#include "platform/qt/IconImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QImage small = platform::qt::ToImage(launcher::kForm1Design.icon16);
    const QImage large = platform::qt::ToImage(launcher::kForm1Design.icon32);
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage& source = size % 32 == 0 ? large : small;
        const QImage image = size == source.width() ? source
                                                    : source.scaled(size, size, Qt::KeepAspectRatio,
                                                                    Qt::FastTransformation);
        const QString folder = QString("%1/%2x%2/apps").arg(argv[1]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + "/nurapon.png", "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
