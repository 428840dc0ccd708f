// The one translation unit that compiles cgltf's implementation; every other file includes
// cgltf.h for its declarations only.
#define CGLTF_IMPLEMENTATION
#include <cgltf.h>
