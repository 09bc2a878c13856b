// A probe of the folder layering: compiled as part of one library of the game (it links that
// library, so it has exactly that library's include path), it includes one header. A header of the
// library's own folder or of a folder below it must be found; one of a folder above must not be.
// Which library and which header is CMakeLists.txt's table of probes (the Layers.* tests).
#include VELLORIN_PROBE_HEADER
