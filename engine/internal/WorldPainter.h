#pragma once
// What the world looks like through the main camera this frame: the list of quads and
// lines, sorted by z (higher z drawn later, on top; ties in creation order).
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/internal/Hasher.h"

#include <vector>

namespace engine {

class Graphics;

struct WorldScene {
    struct Item {
        float z;
        std::size_t order;
        const GameObject* object;
        const Renderer* quad;        // one of quad or line is set
        const LineRenderer* line;
    };
    Color background{20, 24, 32, 255};
    Vec3 eye;
    float orthographicSize = 5;
    std::vector<Item> items;
};

WorldScene CollectWorld();
void HashWorld(Hasher& hash, const WorldScene& scene);
void DrawWorld(Graphics& graphics, const WorldScene& scene);

}  // namespace engine
