// Text rendering through the system font: sizes, outlines, empty texts, and the log line
// naming the package to install when no font is found.
#include "platform/desktop/FontLibrary.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Engine {
namespace {

// Renders short strings through a FontLibrary and checks the two-channel coverage bitmap that
// comes back: box size, padding and number of covered pixels. Covered starts at the channel's
// offset and steps by two through the interleaved data, channel 0 being the fill and 1 the
// outline, and counts values above 128, so faint edge pixels are left out. The first test needs an
// installed font and compares renders with one another instead of fixed pixel counts; the second
// gives the library a folder without fonts.
int Covered(const Platform::FontLibrary::Rendered& r, int channel) {
    int n = 0;
    for (size_t i = channel; i < r.coverage.size(); i += 2) n += r.coverage[i] > 128;
    return n;
}

TEST(FontLibraryTest, RendersFillInsideAnOutlineThatGrowsTheBox) {
    Platform::FontLibrary fonts;
    ASSERT_TRUE(fonts.IsAvailable()) << "the DejaVu fonts come with the package fonts-dejavu-core";
    const Platform::FontLibrary::Rendered small = fonts.Render("128", 20, true, 0);
    const Platform::FontLibrary::Rendered large = fonts.Render("128", 40, true, 0);
    ASSERT_FALSE(small.IsEmpty());
    EXPECT_GT(large.height, small.height * 3 / 2) << "twice the size, about twice as tall";
    EXPECT_GT(large.width, small.width * 3 / 2);
    EXPECT_EQ(Covered(small, 1), 0) << "no outline asked for";
    EXPECT_EQ(small.coverage.size(), static_cast<size_t>(small.width * small.height * 2));

    // The outline pads the box on both sides, so a width of 3 adds at least 2 * 3 = 6 pixels.
    const Platform::FontLibrary::Rendered outlined = fonts.Render("128", 20, true, 3);
    EXPECT_EQ(outlined.padding, 3);
    EXPECT_GE(outlined.width, small.width + 6);
    EXPECT_GT(Covered(outlined, 1), Covered(outlined, 0)) << "the outline reaches round the glyphs";
    EXPECT_EQ(Covered(outlined, 0), Covered(small, 0)) << "the fill is the same glyphs";

    EXPECT_TRUE(fonts.Render("", 20, false, 2).IsEmpty());
    EXPECT_FALSE(fonts.Render("two\nlines", 20, false, 0).IsEmpty());
    EXPECT_GT(fonts.Render("two\nlines", 20, false, 0).height, small.height * 3 / 2);
}

TEST(FontLibraryTest, WithoutAFontLogsThePackageOnceAndDrawsNothing) {
    ::Testing::RecordingLogSink log;
    // The log sink already exists here, so it catches the error about the missing font.
    Platform::FontLibrary fonts({std::filesystem::temp_directory_path() / "no-fonts-here"});
    EXPECT_FALSE(fonts.IsAvailable());
    EXPECT_EQ(log.Count(LogLevel::Error, "fonts-dejavu-core"), 1);
    EXPECT_TRUE(fonts.Render("0", 30, true, 2).IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "rendering without a font is not logged again";
}

}  // namespace
}  // namespace Engine
