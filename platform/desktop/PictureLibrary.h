// The pictures sprites are drawn from: PNG files among the resources, found by the
// sprite's path with ".png" added ("Icons/Car" -> "Icons/Car.png"), read through the
// world's resource reader and decoded with stb_image. A picture is loaded on first use and
// kept, so textures can be made again after the GL context is lost. A file that is missing
// or cannot be decoded gets a grey checker in its place and one log line naming the path.
// Main thread only.
#pragma once

#include "platform/desktop/Bitmap.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine {
class Resources;
}  // namespace Engine

namespace Platform {

class PictureLibrary {
public:
    // Side of the placeholder checker, in pixels, and of its squares.
    static constexpr int PLACEHOLDER_SIZE = 64;
    static constexpr int PLACEHOLDER_SQUARE = 16;

    // The picture for `path`, loaded from `resources` the first time. Never null: a
    // missing or unreadable file answers the placeholder (logged once per path). The
    // reference stays valid for the library's life.
    const Bitmap& Find(std::string_view path, const Engine::Resources& resources);

    // Whether the picture at `path` was loaded from its file (false: placeholder or not
    // asked for yet).
    bool IsLoaded(std::string_view path) const;

    // The picture decoded from the bytes of a PNG (or another format stb_image reads), or
    // an empty bitmap when they are not a picture.
    static Bitmap Decode(std::string_view bytes);
    // A grey checker of PLACEHOLDER_SIZE, plainly not a finished picture.
    static Bitmap MakePlaceholder();

private:
    struct Entry {
        Bitmap picture;
        bool loaded = false;
    };
    std::map<std::string, Entry, std::less<>> pictures;
};

}  // namespace Platform
