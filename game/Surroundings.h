// Lets the game scene's surroundings grow with the lifter: the gym (floor, wall, racks)
// becomes a bigger hall as his body grows, and past OUTDOOR_SCALE it gives way to the
// open air (grass, trees, houses, hills, far mountains under a sky). It also moves the main
// camera's haze and clip planes out with the body, so the character keeps his colours at
// every size. Reads the body's scale every frame and changes the scene only when it
// changed. Main thread only.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace Game {

class Surroundings : public Engine::Component {
public:
    // From this body scale on (about 60 ft) the lifter stands outdoors.
    static constexpr float OUTDOOR_SCALE = 10.f;
    // The hall grows as this power of the body's scale, slower than he does.
    static constexpr float HALL_GROWTH = 0.6f;
    static constexpr glm::vec4 HALL_BACKGROUND{0.2f, 0.16f, 0.45f, 1.f};
    static constexpr glm::vec4 SKY{0.56f, 0.7f, 0.98f, 1.f};

    // The hall's scale for a body of `scale`: 1 up to scale 1, then scale ^ HALL_GROWTH.
    static float HallScale(float bodyScale);
    static bool IsOutdoors(float bodyScale) { return bodyScale >= OUTDOOR_SCALE; }

    // Set by the scene's builder before this wakes.
    Engine::Handle<Engine::GameObject> body;
    Engine::Handle<Engine::Camera> camera;
    // Adds an object of the hall, grown about the origin with it.
    void AddHallPart(Engine::GameObject& part);
    // Adds an object of the open air, shown from OUTDOOR_SCALE on.
    void AddOutdoorPart(Engine::GameObject& part);

    void Update(float dt) override;
    // Lays the surroundings out for a body of `bodyScale` now.
    void Apply(float bodyScale);
    bool IsShowingOutdoors() const { return outdoors; }

private:
    struct HallPart {
        Engine::Handle<Engine::GameObject> object;
        glm::vec3 position;
        glm::vec3 scale;
    };
    std::vector<HallPart> hall;
    std::vector<Engine::Handle<Engine::GameObject>> outdoor;
    float appliedScale = -1.f;
    bool outdoors = false;
};

}  // namespace Game
