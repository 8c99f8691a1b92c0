/*
 * Saves and loads 8-bit RGBA pictures as PNG through libspng. Both directions turn the rows over,
 * because the pixels here start at the bottom row and a PNG starts at the top. Failures return
 * false with a reason in why, and neither the old file nor the caller's image is replaced until
 * the new data is complete.
 */
#include "engine/render/PixelImage.h"

#include <spng.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

bool PixelImage::WritePng(const std::string& path, std::string& why) const {
    // The count must match the size before At is used, since At indexes without a check.
    if (Empty() || pixels.size() != size_t(width) * size_t(height)) {
        why = "the image is empty";
        return false;
    }
    // PNG rows run from the top.
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Height 4 puts row 3 of the image into row 0 of the file. At returns a copy, which
            // the reference keeps alive for this pass of the loop.
            const Color32& c = At(x, height - 1 - y);
            uint8_t* p = &rows[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    // The deleter frees the context on every return below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) {
        why = "the PNG encoder could not start";
        return false;
    }
    // Needed before encoding: it makes the library collect the output in memory for
    // spng_get_png_buffer.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(width);
    ihdr.height = uint32_t(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG says the rows already have the layout of the header, four bytes a pixel here;
    // finalizing writes the end of the file.
    if (int e = spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
        why = spng_strerror(e);
        return false;
    }
    size_t size = 0;
    int err = 0;
    void* data = spng_get_png_buffer(ctx.get(), &size, &err);
    if (!data) {
        why = spng_strerror(err);
        return false;
    }
    // The buffer now belongs to the caller and comes from malloc, hence free.
    std::unique_ptr<void, void (*)(void*)> owned(data, free);
    std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        // The flush is tested because a full disk may show only when buffered bytes are written.
        // The enclosing block closes the stream before the rename.
        if (!f.write(static_cast<const char*>(data), std::streamsize(size)) || !f.flush()) {
            why = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    // A whole file or none: the old picture stays until the new one is complete.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot move the picture to " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool PixelImage::ReadPng(const std::string& path, PixelImage& out, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = "cannot open " + path;
        return false;
    }
    // The context keeps a pointer to these bytes, so they are declared before it and outlive it.
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) {
        why = "the PNG decoder could not start";
        return false;
    }
    spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
    // Larger pictures fail at the header, which bounds the decoded size to 16384 x 16384 x 4
    // bytes, 1 GiB, before memory is taken for it.
    spng_set_image_limits(ctx.get(), 16384, 16384);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    size_t size = 0;
    int e = spng_get_ihdr(ctx.get(), &ihdr);
    // RGBA8 makes the decoder convert other colour types and depths, so the loop below can count
    // on four bytes a pixel.
    if (!e) e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (e) {
        why = std::string(path) + ": " + spng_strerror(e);
        return false;
    }
    std::vector<uint8_t> rows(size);
    if ((e = spng_decode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_RGBA8, 0))) {
        why = std::string(path) + ": " + spng_strerror(e);
        return false;
    }
    // The output is first touched here, after the decode succeeded.
    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = &rows[(size_t(out.height - 1 - y) * size_t(out.width) + size_t(x)) * 4];
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = Color32(p[0], p[1], p[2], p[3]);
        }
    return true;
}

}  // namespace engine
