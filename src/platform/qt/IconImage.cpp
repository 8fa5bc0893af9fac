/*
 * Turns an icon's rows of characters into pixels through the standard palette.
 */
#include "platform/qt/IconImage.h"

namespace platform::qt {

QImage ToImage(const IconImage& icon) {
    QImage image(icon.size, icon.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < icon.size; ++y) {
        const std::string_view row = icon.rows[std::size_t(y)];
        // A row shorter than the icon leaves its remaining pixels transparent.
        for (int x = 0; x < icon.size && std::size_t(x) < row.size(); ++x) {
            const char pixel = row[std::size_t(x)];
            if (pixel == '.') {
                continue;
            }
            // Digits give 0 to 9 and letters go on from 10, so 'c' is 12.
            const int index = pixel <= '9' ? pixel - '0' : pixel - 'a' + 10;
            const Rgb colour = kStandardPalette[std::size_t(index)];
            image.setPixel(x, y, qRgb(colour.red, colour.green, colour.blue));
        }
    }
    return image;
}

}  // namespace platform::qt
