// The game screen's bottom row above the banner the ads facade reports.
#include "engine/Scenes.h"
#include "engine/UISystem.h"
#include "game/BottomSafeArea.h"
#include "game/GameScene.h"
#include "game/SceneFieldMap.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FakeAdsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

namespace Game {
namespace {

class ScreenLayoutTest : public Testing::GameFixture {
protected:
    // The game scene in a window of `screen` pixels, with an ads manager reporting a banner
    // `bannerPoints` high (none: no manager).
    void OpenScene(glm::vec2 screen, std::optional<float> bannerPoints) {
        StartWorld();
        world->GetUI().SetScreenSize(screen);
        if (bannerPoints) {
            ads.bannerSize = {320.f, *bannerPoints};
            Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
        }
        GameScene::RegisterSprites(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        world->Step(0.f);
        StepFrames(2);
    }
    Engine::Rect CanvasRect(const char* field) {
        Engine::GameObject* o = std::string_view(field).find('.') != std::string_view::npos
                                    ? world->FindFirstOfType<SceneFieldMap>()->Find(field)
                                    : world->Find(field);
        if (!o) throw std::runtime_error(std::string("no ") + field);
        return o->GetTransform().GetWorldRect();
    }

    Tessel::FakeAdsManager::Shared ads;
};

TEST(BottomSafeAreaTest, TheRowClearsTheReportedBannerAndAtLeastThePhoneSlot) {
    struct Case {
        float points;
        float bottom;
    };
    const Case cases[] = {
        {0.f, 166.f},   // no banner known: the phone slot kept free
        {40.f, 166.f},  // a smaller one: the same, the row does not jump
        {50.f, 166.f},  // the phone banner, 150 canvas units
        {90.f, 286.f},  // a taller one lifts the row
        {NAN, 166.f},   // nonsense from the service: as none
        {-5.f, 166.f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BottomSafeArea::SafeBottom(c.points), c.bottom) << c.points;
}

TEST_F(ScreenLayoutTest, TheBottomRowStandsAboveThePhoneBannerAndBelowTheOffer) {
    for (const std::optional<float> banner : {std::optional<float>(), std::optional<float>(50.f)}) {
        SCOPED_TRACE(banner ? "phone banner" : "no ads manager");
        OpenScene({1080.f, 1920.f}, banner);
        const float bannerTop = BottomSafeArea::RESERVED_HEIGHT;
        for (const char* field :
             {"GameController.btnLifting", "GameController.btnSell", "GameController.btnSellX2"}) {
            SCOPED_TRACE(field);
            const Engine::Rect r = CanvasRect(field);
            // The buttons' outlines (6 units) reach below their rectangles.
            EXPECT_GE(r.min.y - 6.f, bannerTop + 8.f) << "clear of the banner";
            EXPECT_LE(r.max.y + 6.f, CanvasRect("ViewNextItem").min.y)
                << "under the next item's card";
        }
        EXPECT_GE(CanvasRect("GameController.hand").min.y, bannerTop)
            << "the hand is not drawn under the banner";
    }
}

}  // namespace
}  // namespace Game
