// The renderer's ways of drawing less, in the window: the scene under an open popup laid
// back as a still picture that looks as drawing it afresh does and follows what changes
// under the veil (a part's colour, the coin counter, the window's size) and in the popup,
// and the path
// without vertex array objects, which draws the same picture with more GL calls and says
// so once in the log. Skipped without a display.
#include "apps/GameDriver.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/MeshRenderer.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/SceneFieldMap.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/PopupPicture.h"
#include "tests/support/DriverRun.h"
#include "tests/support/RecordingLogSink.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace Engine {
namespace {

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

class RendererWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP() << "no display (DISPLAY is not set): run under xvfb-run -a -s \"-screen 0 "
                            "540x960x24\"";
        Platform::DesktopHostOptions options;
        options.dataDir = folder / "data";
        options.resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        options.window.title = "Lifting Game (renderer test)";
        options.window.vsync = false;
        host = std::make_unique<Platform::DesktopHost>(std::move(options));
        ASSERT_EQ(Apps::GameDriver::StartGame(host->GetWorld(), {.scene = "Game"}), std::nullopt);
    }
    ~RendererWindowTest() override {
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void Play(const std::string& script) { Apps::Testing::PlayScript(*host, script); }

    Platform::Renderer& Renderer() { return host->GetRenderer(); }

    // Frames drawn (the world standing still) until the popup picture is laid over the
    // window, at most a few; answers the last.
    Platform::Bitmap UntilStill() {
        Platform::Bitmap frame = host->CaptureFrame();
        for (int i = 0; i < 3 && !Renderer().UsedPopupPicture(); ++i) frame = host->CaptureFrame();
        return frame;
    }

    // The same frame drawn afresh, scene and all.
    Platform::Bitmap Direct() {
        Renderer().SetPopupPictureAllowed(false);
        Platform::Bitmap frame = host->CaptureFrame();
        Renderer().SetPopupPictureAllowed(true);
        return frame;
    }

    // Pixels whose colour differs by more than 2 in a channel (rounding of the veil's blend).
    static int Differing(const Platform::Bitmap& a, const Platform::Bitmap& b) {
        if (a.GetData().size() != b.GetData().size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.GetData().size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k)
                d = std::max(d, std::abs(int(a.GetData()[i + k]) - int(b.GetData()[i + k])));
            n += d > 2;
        }
        return n;
    }

    GameObject& Field(const std::string& name) {
        GameObject* object = Game::SceneFieldMap::FindIn(host->GetWorld(), name);
        if (!object) throw std::runtime_error("the scene has no " + name);
        return *object;
    }

    MeshRenderer* Floor() {
        MeshRenderer* floor = nullptr;
        host->GetWorld().ForEachObject([&](GameObject& object) {
            if (auto* m = object.GetComponent<MeshRenderer>();
                m && m->GetMesh() == PrimitiveMesh::Plane && m->IsVisible())
                floor = m;
            return floor == nullptr;
        });
        return floor;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("lift-renderer-window-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::unique_ptr<Platform::DesktopHost> host;
};

TEST_F(RendererWindowTest, TheSceneUnderAPopupIsAStillPictureThatFollowsWhatChangesUnderIt) {
    Play("wait 0.3\ntap GameController.btnBag\nwait 0.6\n");
    const Platform::Bitmap still = UntilStill();
    ASSERT_TRUE(Renderer().UsedPopupPicture()) << "the bag's veil over a scene standing still";
    const int copies = Renderer().GetPopupPicture().GetCopies();
    const int draws = Renderer().GetDrawCalls();
    host->CaptureFrame();
    EXPECT_TRUE(Renderer().UsedPopupPicture());
    EXPECT_EQ(Renderer().GetPopupPicture().GetCopies(), copies) << "nothing changed under it";
    // Nothing changed in the popup either: the whole window, one draw.
    const Platform::Bitmap whole = host->CaptureFrame();
    EXPECT_TRUE(Renderer().UsedPopupPicture());
    EXPECT_EQ(Renderer().GetDrawCalls(), 1);
    const Platform::Bitmap direct = Direct();
    EXPECT_FALSE(Renderer().UsedPopupPicture());
    EXPECT_EQ(Differing(still, direct), 0) << "the picture looks as the scene drawn afresh";
    EXPECT_EQ(Differing(whole, direct), 0) << "and so does the whole window's";
    EXPECT_LT(draws, Renderer().GetDrawCalls()) << "and takes fewer draws";

    // A change in the popup: drawn over the picture under the veil, then kept whole again.
    UntilStill();
    host->CaptureFrame();
    ASSERT_EQ(Renderer().GetDrawCalls(), 1);
    Label* name = Field("PopupBag.textName").GetComponent<Label>();
    ASSERT_NE(name, nullptr);
    name->SetText("Kettlebell");
    // The first frame draws all again (the copy held the whole window), the next lays the
    // picture under the veil with the popup over it, then the whole window again.
    const Platform::Bitmap renamed = host->CaptureFrame();
    EXPECT_GT(Differing(renamed, whole), 50) << "the new name shows";
    EXPECT_EQ(Differing(host->CaptureFrame(), renamed), 0);
    EXPECT_TRUE(Renderer().UsedPopupPicture());
    EXPECT_GT(Renderer().GetDrawCalls(), 1) << "the popup drawn over the picture";
    host->CaptureFrame();
    EXPECT_EQ(Renderer().GetDrawCalls(), 1) << "whole again";
    EXPECT_EQ(Differing(host->CaptureFrame(), Direct()), 0);

    MeshRenderer* floor = Floor();
    ASSERT_NE(floor, nullptr);
    Label* coins = Field("GameController.textCoin").GetComponent<Label>();
    ASSERT_NE(coins, nullptr);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the floor's colour",
         [&] {
             floor->SetColor({0.1f, 0.8f, 0.2f, 1.f});
         }},
        {"the coin counter", [&] { coins->SetText("98765"); }},
    };
    Platform::Bitmap before = UntilStill();
    for (const Change& c : changes) {
        c.apply();
        // The first frame of a change keeps the picture (the change may go on), the next,
        // with nothing changed since, draws afresh.
        EXPECT_EQ(Differing(host->CaptureFrame(), before), 0) << c.what << ": one frame later";
        EXPECT_TRUE(Renderer().UsedPopupPicture()) << c.what;
        host->CaptureFrame();
        EXPECT_FALSE(Renderer().UsedPopupPicture()) << c.what << ": drawn afresh";
        const Platform::Bitmap after = UntilStill();
        EXPECT_TRUE(Renderer().UsedPopupPicture()) << c.what << ": still again";
        EXPECT_EQ(Differing(after, Direct()), 0) << c.what;
        EXPECT_GT(Differing(after, before), 100) << c.what << " shows under the veil";
        before = UntilStill();  // the copy again, after Direct's frame without it
    }

    // A smaller window: the picture is made again at its size.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 360, 640);
    for (int i = 0; i < 30 && host->GetDrawableSize() != glm::ivec2(360, 640); ++i)
        host->RunFrame();
    ASSERT_EQ(host->GetDrawableSize(), glm::ivec2(360, 640)) << "the window manager did not resize";
    host->RunFrames(10);  // the picture waits for a resized window to settle
    const Platform::Bitmap small = UntilStill();
    EXPECT_TRUE(Renderer().UsedPopupPicture());
    ASSERT_EQ(small.GetWidth(), 360);
    EXPECT_EQ(Differing(small, Direct()), 0) << "the smaller window's picture";
}

TEST_F(RendererWindowTest, WhatKeepsChangingUnderTheVeilWaitsUntilItHoldsStillOrHalfASecond) {
    Play("wait 0.3\ntap GameController.btnBag\nwait 0.6\n");
    const Platform::Bitmap still = UntilStill();
    ASSERT_TRUE(Renderer().UsedPopupPicture());
    Label* coins = Field("GameController.textCoin").GetComponent<Label>();
    ASSERT_NE(coins, nullptr);
    // A counter under the veil stepping every frame, as through a lift's camera move: the
    // picture stays, one draw a frame, until the change has gone on for too long.
    int value = 1000;
    int stale = 0;
    for (; stale < Platform::PopupPicture::MAX_STALE_FRAMES; ++stale) {
        coins->SetText(std::to_string(++value));
        const Platform::Bitmap frame = host->CaptureFrame();
        ASSERT_TRUE(Renderer().UsedPopupPicture()) << "frame " << stale;
        EXPECT_EQ(Renderer().GetDrawCalls(), 1) << "frame " << stale;
        EXPECT_EQ(Differing(frame, still), 0) << "frame " << stale;
    }
    coins->SetText(std::to_string(++value));
    host->CaptureFrame();
    EXPECT_FALSE(Renderer().UsedPopupPicture()) << "drawn afresh after half a second";
    // Then it holds still: the picture again, as it is now.
    const Platform::Bitmap after = UntilStill();
    EXPECT_TRUE(Renderer().UsedPopupPicture());
    EXPECT_EQ(Differing(after, Direct()), 0);
    EXPECT_GT(Differing(after, still), 50) << "the last count shows";
}

TEST_F(RendererWindowTest, WithoutVertexArrayObjectsTheSamePictureTakesMoreGlCallsAndOneLogLine) {
    Play("wait 0.5\n");
    const Platform::Bitmap with = host->CaptureFrame();
    const Platform::Bitmap withAgain = host->CaptureFrame();
    ASSERT_TRUE(Renderer().UsesVertexArrays()) << "the driver has vertex array objects";
    const int callsWith = Renderer().GetGlCalls();

    ::Testing::RecordingLogSink log;
    Renderer().SetVertexArraysAllowed(false);  // as on a driver without them
    host->CaptureFrame();                      // makes the GL objects again
    const Platform::Bitmap without = host->CaptureFrame();
    EXPECT_FALSE(Renderer().UsesVertexArrays());
    EXPECT_EQ(log.Count(LogLevel::Info, "vertex array objects are not used"), 1);
    EXPECT_EQ(Differing(with, withAgain), 0);
    EXPECT_EQ(Differing(with, without), 0) << "the same game screen";
    EXPECT_GT(Renderer().GetGlCalls(), callsWith + 20) << "each draw sets its attributes";

    // The bag over it, frames running: the popup's picture and the UI's atlases alike.
    Play("tap GameController.btnBag\nwait 0.6\n");
    const Platform::Bitmap bagWithout = UntilStill();
    EXPECT_EQ(log.Count(LogLevel::Info, "vertex array objects are not used"), 1) << "said once";
    Renderer().SetVertexArraysAllowed(true);
    EXPECT_EQ(Differing(bagWithout, host->CaptureFrame()), 0) << "the same bag";
    EXPECT_TRUE(Renderer().UsesVertexArrays());
}

}  // namespace
}  // namespace Engine
