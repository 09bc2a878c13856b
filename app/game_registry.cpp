// Anchors the game library: every game folder registers its components from its own files.
namespace vellorin {
int GameLibraryAnchor() { return 0; }
}  // namespace vellorin
