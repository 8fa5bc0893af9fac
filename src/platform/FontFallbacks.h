#pragma once

#include <array>
#include <string_view>

namespace platform {

// The faces that stand in for the design's "ＭＳ Ｐゴシック" where it is not installed, in order:
// its Latin name, the proportional Japanese Gothic faces, then fixed-pitch ones.
inline constexpr std::array<std::string_view, 6> kGothicFallbacks{
    "MS PGothic", "IPAPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP", "IPAGothic"};

}  // namespace platform
