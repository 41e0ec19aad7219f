/*
 * Encodes RGB pixels as a baseline JPEG in memory. append receives each piece stb_image_write
 * produces and adds it to the output vector.
 */
#include "kit/jpeg_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace kit {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> jpegBytes(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
  std::vector<uint8_t> out;
  // A buffer that is not exactly width x height x 3 bytes yields an empty result before any
  // encoding.
  if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return {};
  if (!stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), quality)) return {};
  return out;
}

}  // namespace kit
