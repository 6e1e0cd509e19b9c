// The late game in the window: at 250 ft, with a kettlebell in his hands, the lifter's face
// is in sight, he is as brightly lit as at 6 ft, and the open air fills the frame where the
// hall's empty background used to show. Skipped without a display.
#include "apps/GameDriver.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "game/Character.h"
#include "game/GameData.h"
#include "game/Surroundings.h"
#include "game/ViewShowTextFx.h"
#include "tests/desktop/GameWindowTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Game {
namespace {

class LateGameWindowTest : public Platform::Testing::GameWindowTest {
protected:
    LateGameWindowTest() : GameWindowTest("late game test") {}

    // Grows the lifter by `strength` with the kettlebell in use, then stops game time
    // between two lifts, his arms at rest, and draws the frame.
    Platform::Bitmap GrowAndHoldStill(std::int64_t strength) {
        if (GameData::Get().itemIdUsed == 0) {
            GameData::Get().UpdateCoin(1000);
            Play("frames 1\ntap ViewNextItem.btnBuyCoin\nwait 0.1\n");
        }
        GameData::Get().UpdateStrength(strength);
        Play("wait 0.5\n");
        const Character& lifter = Character::Get();
        // A lift takes a second out of every two: at most a few seconds to find the rest.
        for (int frame = 0; frame < 600; ++frame) {
            if (!lifter.animator->IsPlaying(Character::LIFTING_STATE, Character::LIFTING_LAYER))
                break;
            Play("frames 1\n");
        }
        // The floating strength texts start at random places and may cross the body.
        for (const auto& fx : ViewShowTextFx::Get().listTextFxStrength)
            fx->GetGameObject().SetActive(false);
        Play("timescale 0\nframes 2\n");
        EXPECT_FALSE(
            lifter.animator->IsPlaying(Character::LIFTING_STATE, Character::LIFTING_LAYER));
        return host->CaptureFrame();
    }

    // Where a part of the lifter's body is in the picture's pixels (rows from the top).
    glm::ivec2 InPicture(const char* part, const Platform::Bitmap& picture) {
        const Engine::Transform* t = Character::Get().body->GetTransform().Find(part);
        EXPECT_NE(t, nullptr) << part;
        const Engine::Camera& camera = *Engine::Camera::GetMain(host->GetWorld());
        const glm::vec3 screen = camera.WorldToScreenPoint(t ? t->GetPosition() : glm::vec3(0.f));
        const glm::vec2 size = host->GetWorld().GetUI().GetScreenSize();
        const glm::vec2 k = glm::vec2(picture.GetWidth(), picture.GetHeight()) / size;
        return {static_cast<int>(screen.x * k.x),
                static_cast<int>(picture.GetHeight() - screen.y * k.y)};
    }

    struct Face {
        float skinShare = 0.f;   // of skin-coloured pixels
        float brightness = 0.f;  // their mean r + g + b
    };
    // The square between the ears around the face.
    Face LookAtFace(const Platform::Bitmap& picture) {
        const glm::ivec2 left = InPicture("head/earLeft", picture);
        const glm::ivec2 right = InPicture("head/earRight", picture);
        const glm::ivec2 centre = InPicture("head/nose", picture);
        const int half = std::max(2, std::abs(right.x - left.x) / 2 - 2);
        int skin = 0, total = 0, sum = 0;
        for (int y = centre.y - half; y <= centre.y + half; ++y)
            for (int x = centre.x - half; x <= centre.x + half; ++x) {
                if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight()) continue;
                ++total;
                const glm::ivec3 c = Pixel(picture, {x, y});
                if (!IsSkin(c)) continue;
                ++skin;
                sum += c.r + c.g + c.b;
            }
        Face face;
        if (total) face.skinShare = static_cast<float>(skin) / static_cast<float>(total);
        if (skin) face.brightness = static_cast<float>(sum) / static_cast<float>(skin);
        return face;
    }

    // Skin, lit or in the shade of the chin: clearly warm, red over green over blue.
    static bool IsSkin(glm::ivec3 c) { return c.r > 90 && c.r > c.g + 20 && c.g >= c.b; }

    static glm::ivec3 Pixel(const Platform::Bitmap& picture, glm::ivec2 at) {
        return glm::ivec3(glm::u8vec3(picture.GetPixel(at.x, at.y)));
    }
};

TEST_F(LateGameWindowTest, At250FeetTheFaceIsInSightLitAndTheOpenAirFillsTheFrame) {
    // 6 ft first: the brightness to keep.
    const Platform::Bitmap small = GrowAndHoldStill(0);
    const glm::ivec3 topAtSix = Pixel(small, InPicture("shoulderLeft", small));
    const Face faceAtSix = LookAtFace(small);
    EXPECT_GT(faceAtSix.skinShare, 0.35f) << "the face is in sight at 6 ft";

    Play("timescale 1\n");
    const Platform::Bitmap picture = GrowAndHoldStill(224000);
    const nlohmann::json state = Play("state\n");
    ASSERT_GE(state["heightFt"].get<int>(), 245) << state.dump();
    SaveIfAsked("LIFT_LATE_SHOTS", picture, "late-game-250ft.png");

    EXPECT_EQ(host->GetRenderer().GetMeshPass().GetPlannedBlobs(), 1u)
        << "the giant keeps his shadow on the grass; the props out there cast none";
    const Face face = LookAtFace(picture);
    EXPECT_GT(face.skinShare, 0.35f) << "the face between the ears is in sight";
    EXPECT_GT(face.brightness, 0.9f * faceAtSix.brightness)
        << "and as brightly lit as at 6 ft (" << faceAtSix.brightness << ")";
    const glm::ivec3 nose = Pixel(picture, InPicture("head/nose", picture));
    EXPECT_TRUE(IsSkin(nose)) << "the nose: " << nose.r << "," << nose.g << "," << nose.b;

    const glm::ivec3 top = Pixel(picture, InPicture("shoulderLeft", picture));
    EXPECT_GT(top.r, 150) << "the red top stays bright: " << top.r << "," << top.g << "," << top.b;
    EXPECT_GE(top.r, topAtSix.r - 25) << "as bright as at 6 ft (" << topAtSix.r << ")";

    // The scene above the item panels: no pixel of the hall's empty background, and grass
    // and hills under a sky.
    const glm::ivec3 voidColour(glm::vec3(Surroundings::HALL_BACKGROUND) * 255.f + 0.5f);
    int emptyVoid = 0, green = 0, total = 0;
    for (int y = picture.GetHeight() / 8; y < picture.GetHeight() * 6 / 10; y += 2)
        for (int x = 0; x < picture.GetWidth(); x += 2) {
            const glm::ivec3 c = Pixel(picture, {x, y});
            ++total;
            emptyVoid += glm::all(glm::lessThanEqual(glm::abs(c - voidColour), glm::ivec3(6)));
            green += c.g > c.r + 15 && c.g > c.b;
        }
    EXPECT_LT(emptyVoid, total / 50) << "the surroundings fill the frame";
    EXPECT_GT(green, total / 10) << "grass and hills around him";
}

}  // namespace
}  // namespace Game
