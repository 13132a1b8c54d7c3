#pragma once

namespace quorvel {

// Registers the pictures of the window's resource file; the linker drops the registration
// from a static library unless something calls it.
void RegisterImages();

}  // namespace quorvel
