// The sixteen item models: registered under their paths, each its own shape
// around its grip point, sized for the character's hands.
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/ItemModels.h"
#include "tests/game/MeshBounds.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Game {
namespace {

using Engine::LogLevel;

// Checks the item models as a world hands them out. The constructor registers the templates; one
// test compares the list of names and the template paths, the other instantiates the models in
// turn and measures them through SummariseMeshes. The second test takes the first and last entries
// of Names() for its size comparison, so the order of the list matters to both. The log sink is
// declared before the world, so it is built first and destroyed last.
class ItemModelsTest : public ::testing::Test {
protected:
    ItemModelsTest() { ItemModels::Register(world.GetResources()); }

    ::Testing::RecordingLogSink log;
    Engine::World world;
};

TEST_F(ItemModelsTest, RegistersAModelForEachItem) {
    const std::vector<std::string> expected{
        "Dumbbell", "Kettlebell", "Barbell", "Tyre", "Anvil", "Barrel", "Boulder", "Motorbike",
        "Piano",    "Car",        "Cow",     "Boat", "Bus",   "Tank",   "House",   "Rocket"};
    EXPECT_EQ(ItemModels::Names(), expected);
    for (const std::string& name : expected) {
        EXPECT_TRUE(world.GetResources().HasTemplate("Models/" + name)) << name;
    }
}

TEST_F(ItemModelsTest, EachModelIsItsOwnShapeAroundItsGripSizedForTheHands) {
    Engine::GameObject& holder = world.CreateObject("obParent");
    std::set<std::tuple<int, int, int, int>> shapes;
    float firstWidth = 0.f;
    for (const std::string& name : ItemModels::Names()) {
        SCOPED_TRACE(name);
        Engine::GameObject* model =
            world.GetResources().Instantiate(ItemModels::ModelPath(name), &holder.GetTransform());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), name);

        const Testing::MeshSummary summary = Testing::SummariseMeshes(*model);
        // bounds is empty when nothing was drawn, so the test stops here before the lines below
        // dereference it.
        ASSERT_TRUE(summary.bounds);
        EXPECT_GE(summary.parts, 4);
        EXPECT_GE(summary.colours.size(), 2u) << "more than one colour";

        const glm::vec3 size = summary.bounds->GetSize();
        EXPECT_TRUE(summary.bounds->Contains(glm::vec3(0.f))) << "the grip is inside the model";
        EXPECT_GE(size.x, 0.8f);
        EXPECT_LE(size.x, 4.f);
        EXPECT_LE(size.y, 3.f);
        if (name == ItemModels::Names().front()) {
            // Set in the first pass, so it is ready when the last name compares its width with it.
            firstWidth = size.x;
            EXPECT_NEAR(size.x, 1.f, 0.2f) << "the first is about one unit wide";
        } else if (name == ItemModels::Names().back()) {
            EXPECT_GT(size.x, 2.f * firstWidth) << "the last, absurd ones are bigger";
        }
        // The sizes are cut to steps of 1/20 unit: widths of 1.02 and 1.04 both become 20. Two
        // models with equal part counts and sizes in the same steps fall together in the set, and
        // its size then drops below the number of names.
        shapes.insert({summary.parts, static_cast<int>(size.x * 20.f),
                       static_cast<int>(size.y * 20.f), static_cast<int>(size.z * 20.f)});
    }
    EXPECT_EQ(shapes.size(), ItemModels::Names().size()) << "no two models alike";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Game
