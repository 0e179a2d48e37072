/*
 * Decodes picture files with stb_image into Bitmap objects, and registers that decoder with
 * Resources for .png and .jpg during static initialisation.
 */
#include "engine/data/Bitmap.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include "engine/data/Resources.h"

namespace engine {

std::shared_ptr<Bitmap> Bitmap::fromFile(const std::string& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, so the buffer is w * h * 4
    // bytes, exactly what the Bitmap constructor allocates; n receives the file's own channel
    // count.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "picture " + file + " could not be read: " +
                (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto img = std::make_shared<Bitmap>(w, h);
    std::copy(data, data + size_t(w) * h * 4, img->editPixels().begin());
    stbi_image_free(data);
    return img;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<Bitmap>({".png", ".jpg"}, [](const std::filesystem::path& file,
                                                          const std::string&, std::string& error) {
        return std::static_pointer_cast<Asset>(Bitmap::fromFile(file.string(), error));
    });
    return true;
}();
}  // namespace

}  // namespace engine
