// Paints the web app's icon with the game's own painter: the ball of the store's
// first look on the theme colour, as a PNG of the asked size. Run at build time
// (under node) by tools/web/make-site.sh.
//
//   swish-icon-node SIZE OUT.png
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "platform/paint/pictures.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: swish-icon-node SIZE OUT.png\n");
        return 2;
    }
    int size = std::atoi(argv[1]);
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "swish-icon: SIZE must be 16..2048\n");
        return 2;
    }
    // The theme colour (also the manifest's), full bleed: launchers cut their own shape.
    const unsigned char bg[3] = {0x14, 0x1e, 0x3c};
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = bg[0];
        px[i + 1] = bg[1];
        px[i + 2] = bg[2];
        px[i + 3] = 255;
    }
    // The ball fills the middle 70 %, inside the safe zone of a maskable icon.
    int ball = size * 7 / 10;
    swish::RegisterArt();
    eng::render::Picture p = eng::render::SpritePicture("ballpic_classic_f07a22_1a1a1a", ball);
    if (p.Empty()) {
        std::fprintf(stderr, "swish-icon: the painter has no ball picture\n");
        return 1;
    }
    int ox = (size - p.width) / 2, oy = (size - p.height) / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* s = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            unsigned char* d = &px[(static_cast<size_t>(y + oy) * size + (x + ox)) * 4];
            float a = s[3] / 255.f;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<unsigned char>(s[c] * a + d[c] * (1 - a) + 0.5f);
        }
    if (!stbi_write_png(argv[2], size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "swish-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
