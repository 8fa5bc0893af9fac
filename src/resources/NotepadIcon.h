#pragma once

#include <array>
#include <string_view>

// The window's icon: a notepad seen from the front, with its ring binding along the top, the
// cover folded back over the upper part of the ruled page. One character a pixel: '0'-'9' and
// 'a'-'f' index the standard 16-colour palette, '.' is transparent.
namespace resources {

// clang-format off
inline constexpr std::array<std::string_view, 32> kNotepadIcon32{
    "................................",
    ".........00..00..00..00..00.....",
    "........0..00..00..00..00..0....",
    "........0..00..00..00..00..0....",
    "...01811000000000000000000000...",
    "...018110ff0011001100110011011..",
    "...01811ffff159955995599559951..",
    "...01811fff155995599559955991...",
    "...01811fff199559955995599551...",
    "...01811ff1599559955995599510...",
    "...01811ff1955995599559955910...",
    "...01811f199559955995599551f0...",
    "...01811f999999999999999999f0...",
    "...01811999999999999999999ff0...",
    "...0188888888888888888888fff0...",
    "...01811ffffffffffffffffffff0...",
    "...01811f777777777777788887f0...",
    "...01811ffffffffffffffffffff0...",
    "...01811ffffffffffffffffffff0...",
    "...01811f777777777777777777f0...",
    "...01811ffffffffffffffffffff0...",
    "...01811ffffffffffffffffffff0...",
    "...01811f777777777777788887f0...",
    "...01811ffffffffffffffffffff0...",
    "...01811ffffffffffffffffffff0...",
    "...01811f777777777777777777f0...",
    "...01811ffffffffffffffffffff0...",
    "...01811ffffffffffffffffffff0...",
    "...01811f777777777777788887f0...",
    "...01811ffffffffffffffffffff0...",
    "...01811000000000000000000000...",
    "................................",
};

inline constexpr std::array<std::string_view, 16> kNotepadIcon16{
    ".....0..0..0....",
    ".....0..0..0....",
    "..1800000000000.",
    "..18ff111111111.",
    "..18ff159595951.",
    "..18f1595959510.",
    "..18f1959595910.",
    "..18999999999f0.",
    "..18ffffffffff0.",
    "..18f77777788f0.",
    "..18ffffffffff0.",
    "..18f77777777f0.",
    "..18ffffffffff0.",
    "..18f77777788f0.",
    "..18ffffffffff0.",
    "..1800000000000.",
};
// clang-format on

}  // namespace resources
