// The native image bridge: text recognition in an image and file thumbnails, behind four C functions with
// plain values and pointers only. Every result is malloc'd memory that the caller owns and gives back only
// through the matching release function below. All four may be called from any thread; none keeps state
// between calls and none lets an exception escape.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Recognises the text in encoded image data (PNG, or any format Leptonica decodes). Returns a new
// NUL-terminated UTF-8 text holding the recognised lines joined by line feeds (empty lines dropped), or null
// when `bytes` is null, `length` is 0, the data is not an image, or no text was found. Blocks for the time of
// the recognition (roughly 0.1 s for a small image, 1 s for a full-HD screenshot). Release the text with
// tillmere_ocr_free.
char* tillmere_ocr_png(const uint8_t* bytes, size_t length);

// Releases a text returned by tillmere_ocr_png; null does nothing.
void tillmere_ocr_free(char* text);

// Renders a PNG thumbnail of the file at `path` (NUL-terminated UTF-8) fitted, aspect ratio kept, into a box
// of `width` x `height` points, each raised to at least 80, at 2 pixels per point. Images are scaled, PDFs
// show their first page; other files give null. Returns new PNG bytes and writes their length to
// `*out_length`, or returns null with `*out_length` = 0. A null `path` or `out_length` gives null and leaves
// `*out_length` untouched. Blocks for at most 2.5 seconds; a thumbnail that takes longer gives null.
// Release the bytes with tillmere_png_free.
uint8_t* tillmere_file_preview_png(const char* path, size_t* out_length, double width, double height);

// Releases bytes returned by tillmere_file_preview_png; null does nothing.
void tillmere_png_free(uint8_t* bytes);

#ifdef __cplusplus
}
#endif
