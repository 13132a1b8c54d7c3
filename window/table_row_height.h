#pragma once

namespace quorvel {

// The window's tables show a row a line of its font, as the layout was drawn for.
inline constexpr int kTableRowHeight = 17;

}  // namespace quorvel
