// The pictures sprites are drawn from: every picture the game names comes from its file
// drawn at build time, each item with its own silhouette; a file that is missing or not an
// image gets the checker and one log line; pictures are decoded as they are stored.
#include "platform/desktop/PictureLibrary.h"

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/GameConfig.h"
#include "game/GameScene.h"
#include "platform/local/FileResourceReader.h"
#include "tests/support/MemoryResources.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Two tests drive PictureLibrary::Find through a World's Resources. The first reads real files: it
// gathers the paths behind the named UI sprites and the icon paths in the JSON config, then checks
// each picture's size, coverage and shape. The second swaps in an in-memory reader with one good
// PNG, made by EncodePng, and two bad entries. Both create the log sink before the World, so it is
// in place before the first lookup, and count its warnings after the lookups.
std::string EncodePng(const Platform::Bitmap& b) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // Appending keeps the result right however many pieces the encoder hands over, and the
            // explicit size keeps the zero bytes a PNG contains.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, b.GetWidth(), b.GetHeight(), 4, b.GetData().data(), b.GetWidth() * 4);
    return out;
}

// Which pixels are mostly opaque, row by row: the picture's silhouette.
std::vector<bool> Silhouette(const Platform::Bitmap& b) {
    std::vector<bool> mask;
    // The comparison is strict: alpha 128 counts as empty, 129 as opaque. The mask holds no width,
    // so masks compare meaningfully only between pictures of one size.
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) mask.push_back(b.GetPixel(x, y).a > 128);
    return mask;
}

// Reads the config straight from disk, not through Resources. A missing file, a missing key or an
// icon that is not a string throws, so the test fails instead of checking a shorter list.
std::vector<std::string> ConfiguredItemIcons() {
    std::ifstream in(std::string(LIFT_RESOURCE_DIR) + "/Config/GameConfig.json");
    const nlohmann::json config = nlohmann::json::parse(in);
    std::vector<std::string> icons;
    for (const nlohmann::json& item : config.at("listItem")) icons.push_back(item.at("icon"));
    return icons;
}

TEST(PictureLibraryTest, EveryGamePictureAndConfiguredItemIconIsDrawnFromItsFile) {
    ::Testing::RecordingLogSink log;
    World world{WorldOptions{
        .resourceReader = std::make_unique<Platform::FileResourceReader>(
            std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR})}};
    Resources& resources = world.GetResources();
    Game::GameScene::RegisterSprites(resources);
    std::vector<std::string> paths;
    for (const char* name :
         {"coin", "strength", "hand", "gear", "speed", "auto", "bag", "upgrade", "video"}) {
        // The check for null has to be fatal, because the next lines read through the pointer.
        const Sprite* sprite = resources.LoadSprite(std::string("UI/") + name);
        ASSERT_NE(sprite, nullptr) << name;
        paths.push_back(sprite->path);
        // A sprite may be made of two pictures. An empty overlay path means there is no second
        // one; otherwise it must pass the same checks as the first.
        if (!sprite->overlay.empty()) paths.push_back(sprite->overlay);
    }
    const std::vector<std::string> icons = ConfiguredItemIcons();
    // The count is pinned to the config: adding or removing an entry in listItem means changing
    // this number too.
    ASSERT_EQ(icons.size(), 16u);
    paths.insert(paths.end(), icons.begin(), icons.end());

    Platform::PictureLibrary pictures;
    std::set<std::vector<bool>> silhouettes;
    // With 16384 pixels, integer division puts the limits at 409 and 15564, and both comparisons
    // below are strict.
    const int area = 128 * 128;
    for (const std::string& path : paths) {
        const Platform::Bitmap& picture = pictures.Find(path, resources);
        // Find returns a bitmap even when the file is missing, so only IsLoaded tells a real
        // picture from the checker. It is asked after Find, which does the loading.
        ASSERT_TRUE(pictures.IsLoaded(path)) << path << ": expected a picture file";
        EXPECT_EQ(picture.GetWidth(), 128) << path;
        EXPECT_EQ(picture.GetHeight(), 128) << path;
        const std::vector<bool> mask = Silhouette(picture);
        const auto opaque = std::count(mask.begin(), mask.end(), true);
        EXPECT_GT(opaque, area / 40) << path << ": expected a visible drawing";
        EXPECT_LT(opaque, area * 95 / 100) << path << ": expected a shape, not a filled square";
        // The insert reports false if an equal mask is already there. Colour does not count, so
        // two items of one shape in different colours fail, as does one icon path used twice.
        EXPECT_TRUE(silhouettes.insert(mask).second) << path << ": expected its own silhouette";
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(PictureLibraryTest, MissingOrUnreadableFilesGetTheCheckerAndOneLogLineEach) {
    ::Testing::RecordingLogSink log;
    Platform::Bitmap two(2, 1);
    two.SetPixel(0, 0, {255, 0, 0, 255});
    // Half-transparent full blue shows whether colour is multiplied by alpha: if it were, this
    // pixel would read back with blue 128 instead of 255.
    two.SetPixel(1, 0, {0, 0, 255, 128});
    World world{WorldOptions{.resourceReader = std::make_unique<::Testing::MemoryResources>(
                                 std::map<std::string, std::string, std::less<>>{
                                     {"Icons/Two.png", EncodePng(two)},
                                     {"Icons/Broken.png", "not a picture at all"},
                                     {"Icons/Empty.png", ""}})}};
    Platform::PictureLibrary pictures;
    const Platform::Bitmap& loaded = pictures.Find("Icons/Two", world.GetResources());
    ASSERT_EQ(loaded.GetWidth(), 2);
    EXPECT_EQ(loaded.GetPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(loaded.GetPixel(1, 0), glm::u8vec4(0, 0, 255, 128)) << "alpha kept straight";

    for (const char* path : {"Icons/Spaceship", "Icons/Broken", "Icons/Empty"}) {
        SCOPED_TRACE(path);
        const Platform::Bitmap& checker = pictures.Find(path, world.GetResources());
        EXPECT_FALSE(pictures.IsLoaded(path));
        ASSERT_EQ(checker.GetWidth(), Platform::PictureLibrary::PLACEHOLDER_SIZE);
        const int square = Platform::PictureLibrary::PLACEHOLDER_SQUARE;
        EXPECT_EQ(checker.GetPixel(0, 0).a, 255) << "opaque, so it shows";
        EXPECT_NE(checker.GetPixel(0, 0), checker.GetPixel(square, 0)) << "a checker";
        // The same address means the second Find returned the stored checker. The warning count
        // comes after both calls, so it also proves that a repeated lookup logs nothing more.
        EXPECT_EQ(&pictures.Find(path, world.GetResources()), &checker) << "kept";
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string(path) + ".png"), 1)
            << "one line naming the file";
    }
    // Totals over the whole loop: only Spaceship has no entry, while Broken and Empty exist but do
    // not decode. A file of zero bytes therefore counts as unreadable, not as missing.
    EXPECT_EQ(log.Count(LogLevel::Warning, "missing from the resources"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a readable image"), 2);
}

}  // namespace
}  // namespace Engine
