/* The one translation unit that holds the stb libraries' code in the browser build. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
/* The Ogg Vorbis decoder of our own mixer (the page plays sound through Web Audio, but the
   mixer and its tests are built here too). */
#include <stb_vorbis.h>
