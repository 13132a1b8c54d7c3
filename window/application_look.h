#pragma once

namespace quorvel {

// The window's controls have fixed places and sizes, laid out for a classic look; the built-in
// "Windows" style keeps them so on every desktop, whatever its own style's paddings.
void UseClassicStyle();

}  // namespace quorvel
