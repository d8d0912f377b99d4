// The fuzz build's own copy of the image decoder, so that the fuzzer sees inside it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
