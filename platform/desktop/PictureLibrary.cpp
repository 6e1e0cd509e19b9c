// Loading sprite pictures from the resources, with a checker for the ones that fail.
#include "platform/desktop/PictureLibrary.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <stb/stb_image.h>

#include <cstring>
#include <limits>

namespace Platform {

// Pictures are looked up by path in a map; a miss reads the file's bytes, decodes them to
// four-channel pixels and stores the result under that path. When reading or decoding gives
// nothing, a checker is stored instead, so a bad path is not read or logged again, and only the
// entry's loaded flag tells the two apart.
Bitmap PictureLibrary::Decode(std::string_view bytes) {
    // stb_image takes the length as an int, so a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, which the copy below counts on.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return {};
    Bitmap picture(width, height);
    std::memcpy(picture.GetData().data(), pixels, picture.GetData().size());
    stbi_image_free(pixels);
    return picture;
}

Bitmap PictureLibrary::MakePlaceholder() {
    Bitmap checker(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE);
    for (int y = 0; y < PLACEHOLDER_SIZE; ++y)
        for (int x = 0; x < PLACEHOLDER_SIZE; ++x) {
            // At x=20, y=5 the squares are 1+0, odd, so grey 110; at x=20, y=20 they are 1+1,
            // even, so 200.
            const bool light = (x / PLACEHOLDER_SQUARE + y / PLACEHOLDER_SQUARE) % 2 == 0;
            const std::uint8_t level = light ? 200 : 110;
            checker.SetPixel(x, y, {level, level, level, 255});
        }
    return checker;
}

const Bitmap& PictureLibrary::Find(std::string_view path, const Engine::Resources& resources) {
    if (auto it = pictures.find(path); it != pictures.end()) return it->second.picture;
    Entry entry;
    const std::optional<std::string> bytes = resources.LoadData(path, ".png");
    if (bytes) entry.picture = Decode(*bytes);
    entry.loaded = !entry.picture.IsEmpty();
    if (!entry.loaded) {
        Engine::Log::Warning(
            "RENDER: picture '{}.png' is {} the resources; a grey checker stands in", path,
            bytes ? "not a readable image in" : "missing from");
        entry.picture = MakePlaceholder();
    }
    // Map nodes do not move when others are added, so references handed out earlier stay good.
    return pictures.emplace(std::string(path), std::move(entry)).first->second.picture;
}

bool PictureLibrary::IsLoaded(std::string_view path) const {
    auto it = pictures.find(path);
    return it != pictures.end() && it->second.loaded;
}

}  // namespace Platform
