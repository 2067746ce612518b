#include "forms/jpeg.h"

#include <csetjmp>
#include <utility>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace forms {
namespace {

static_assert(JCS_EXTENSIONS,
              "libjpeg-turbo's extended colour spaces give the DIB layout directly");

// Larger than any screen; keeps a corrupt header from making libjpeg and the pixel buffer ask for
// gigabytes before the data has proved anything.
constexpr std::uint64_t kMaxPixels = 1 << 24;

// libjpeg reports errors through these callbacks, which must not return. They jump back into
// LibjpegSucceeds(), so between the two there are only libjpeg's C frames and no C++ object to
// destroy.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// For truncated or corrupt data libjpeg only warns and paints the rest grey; such a picture is
// refused rather than shown half made up.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) Fail(cinfo);
}

// Runs libjpeg calls; false when one of them failed. `step` must hold nothing that needs a
// destructor, since a failure leaves it by longjmp.
template <typename Step>
bool LibjpegSucceeds(ErrorManager& err, const Step& step) {
  if (setjmp(err.jump) != 0) return false;
  step();
  return true;
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

}  // namespace

JpegResult DecodeJpeg(std::span<const std::uint8_t> data) {
  ErrorManager err{};
  Decompressor d;
  jpeg_decompress_struct& cinfo = d.cinfo;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = Fail;
  err.pub.emit_message = OnMessage;

  if (!LibjpegSucceeds(err, [&] {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data.data(), data.size());
        jpeg_read_header(&cinfo, TRUE);
      })) {
    return {std::nullopt, err.message};
  }
  if (std::uint64_t{cinfo.image_width} * cinfo.image_height > kMaxPixels) {
    return {std::nullopt, "JPEG image is too large"};
  }

  JpegPicture picture{
      static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), {}};
  picture.pixels.resize(std::size_t{cinfo.image_width} * cinfo.image_height);
  std::uint32_t* const pixels = picture.pixels.data();
  if (!LibjpegSucceeds(err, [&] {
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
          JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + std::size_t{cinfo.output_scanline} *
                                                                 cinfo.output_width);
          jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
      })) {
    return {std::nullopt, err.message};
  }
  return {std::move(picture), {}};
}

}  // namespace forms
