// The image bridge's four functions for the program: they load the bridge's module (Tesseract, Leptonica and
// Poppler with it) at the first call, so that the libraries of text recognition and thumbnails are no part of the
// program's start. A module that cannot be loaded gives no text and no thumbnail, with one line on standard error.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

#include "image_bridge.h"

namespace {

struct Bridge {
  char* (*ocr_png)(const uint8_t*, size_t) = nullptr;
  void (*ocr_free)(char*) = nullptr;
  uint8_t* (*file_preview_png)(const char*, size_t*, double, double) = nullptr;
  void (*png_free)(uint8_t*) = nullptr;
};

// The module beside the running executable, else where the build put it.
std::string module_beside_executable() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1) + QUORVANE_IMAGE_BRIDGE_NAME;
}

void* open_module() {
  const std::string beside = module_beside_executable();
  if (!beside.empty() && ::access(beside.c_str(), F_OK) == 0) return ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  return ::dlopen(QUORVANE_IMAGE_BRIDGE_PATH, RTLD_NOW | RTLD_LOCAL);
}

template <class Function>
bool find(void* module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(module, name));
  return function != nullptr;
}

const Bridge& bridge() {
  static Bridge loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    void* module = open_module();
    Bridge found;
    if (module != nullptr && find(module, "tillmere_ocr_png", found.ocr_png) &&
        find(module, "tillmere_ocr_free", found.ocr_free) &&
        find(module, "tillmere_file_preview_png", found.file_preview_png) &&
        find(module, "tillmere_png_free", found.png_free)) {
      loaded = found;
      return;
    }
    const char* reason = ::dlerror();
    std::fprintf(stderr, "image_bridge_unavailable: %s\n", reason != nullptr ? reason : "a function is missing");
    std::fflush(stderr);
  });
  return loaded;
}

}  // namespace

extern "C" {

char* tillmere_ocr_png(const uint8_t* bytes, size_t length) {
  const Bridge& b = bridge();
  return b.ocr_png != nullptr ? b.ocr_png(bytes, length) : nullptr;
}

void tillmere_ocr_free(char* text) {
  if (text != nullptr && bridge().ocr_free != nullptr) bridge().ocr_free(text);
}

uint8_t* tillmere_file_preview_png(const char* path, size_t* out_length, double width, double height) {
  const Bridge& b = bridge();
  if (b.file_preview_png != nullptr) return b.file_preview_png(path, out_length, width, height);
  if (path != nullptr && out_length != nullptr) *out_length = 0;
  return nullptr;
}

void tillmere_png_free(uint8_t* bytes) {
  if (bytes != nullptr && bridge().png_free != nullptr) bridge().png_free(bytes);
}

}  // extern "C"
