// stb_image's implementation, built here from the system's header rather
// than linked from a prebuilt library: only its JPEG decoder is compiled, so
// no other format can reach it, and the sanitizer and fuzzer builds
// instrument it like the rest of this library.
//
// Two settings keep damaged files harmless. Its memory is zero-filled: the
// decoder does not clear its state, and a scan that names a Huffman table no
// segment defined would otherwise decode with whatever the heap held, indexing
// far outside its tables. Its assertions are off: damaged input must never
// abort a build that has them on. (The one fault left that writes out of
// place, a table built from counts above 256, is kept from it in jpeg.cpp.)
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ASSERT(x) ((void)0)
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb/stb_image.h>
