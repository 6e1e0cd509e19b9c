// PNG files written row by row: they read back pixel for pixel, and a writer that cannot
// finish its file says why and leaves no file behind.
#include "platform/desktop/PngFileWriter.h"

#include "platform/desktop/PictureLibrary.h"

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace Platform {
namespace {

// Gives each test its own temporary folder, made before the body runs and removed with its
// contents afterwards. The tests feed a PngFileWriter one row at a time, call Finish, and look at
// the disk only after the writer has gone out of scope. Good files are decoded again with
// PictureLibrary::Decode and compared with the Pattern they came from; failed ones must not exist.
class PngFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place with the name it chose.
        char pattern[] = "/tmp/lift-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
};

// Every byte of every pixel differs from its neighbours', alpha included.
Bitmap Pattern(int width, int height) {
    Bitmap b(width, height);
    // The casts wrap modulo 256: at x = 60, y = 46 red is 2266, stored as 218. Green changes only
    // from row to row, so swapped rows show up in it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 11),
                        static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x - y)});
    return b;
}

TEST_F(PngFileWriterTest, RowsWrittenReadBackAsTheSamePixels) {
    // The sizes run from a single pixel to odd widths, giving rows of 4, 12 and 244 bytes. All
    // three use one path, so each later writer must also replace the file before it.
    for (const glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(3, 2), glm::ivec2(61, 47)}) {
        const Bitmap picture = Pattern(size.x, size.y);
        const std::filesystem::path path = folder / "picture.png";
        {
            PngFileWriter writer(path, size.x, size.y);
            // Rows go in from the top, each starting at y * width * 4 bytes: in the 61-wide
            // picture row 2 starts at byte 488.
            for (int y = 0; y < size.y; ++y)
                ASSERT_TRUE(
                    writer.WriteRow(&picture.GetData()[static_cast<size_t>(y) * size.x * 4]));
            ASSERT_TRUE(writer.Finish()) << writer.GetError();
            EXPECT_TRUE(writer.GetError().empty());
        }
        const Bitmap decoded = PictureLibrary::Decode(ReadFile(path));
        ASSERT_EQ(decoded.GetWidth(), size.x);
        ASSERT_EQ(decoded.GetHeight(), size.y);
        EXPECT_EQ(decoded.GetData(), picture.GetData()) << size.x << " x " << size.y;
    }
}

TEST_F(PngFileWriterTest, AWriterThatCannotFinishSaysWhyAndLeavesNoFile) {
    // One row of four pixels serves every case, since the widths below are 4 or 0.
    const Bitmap row = Pattern(4, 1);
    struct Case {
        const char* what;
        std::filesystem::path path;
        int width, height, rows;
    };
    // Each case breaks one thing. The first has the right number of rows but nowhere to put them;
    // the next two give 2 rows of 3 and 3 rows of 2.
    const Case cases[] = {
        {"the folder is missing", folder / "missing" / "a.png", 4, 2, 2},
        {"rows are missing", folder / "short.png", 4, 3, 2},
        {"a row too many", folder / "long.png", 4, 2, 3},
        {"the picture is empty", folder / "empty.png", 0, 2, 0},
    };
    for (const Case& c : cases) {
        {
            PngFileWriter writer(c.path, c.width, c.height);
            // The results of WriteRow are ignored here, so a writer may notice the trouble at a
            // row or only in Finish.
            for (int y = 0; y < c.rows; ++y) writer.WriteRow(row.GetData().data());
            EXPECT_FALSE(writer.Finish()) << c.what;
            EXPECT_TRUE(writer.HasFailed()) << c.what;
            EXPECT_FALSE(writer.GetError().empty()) << c.what;
            EXPECT_FALSE(writer.WriteRow(row.GetData().data()))
                << c.what << ": failed stays failed";
        }
        // Checked after the block, when the writer's destructor has run, so nothing may be left by
        // Finish or by the destructor.
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
    }
}

}  // namespace
}  // namespace Platform
