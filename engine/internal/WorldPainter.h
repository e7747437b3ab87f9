#pragma once
// What the world looks like through the main camera this frame: the list of quads and
// lines, sorted by z (higher z drawn later, on top; ties in creation order).
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/internal/Hasher.h"

#include <cstdint>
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
        std::uint64_t hash;          // of everything about it that shows in the picture
    };
    Color background{20, 24, 32, 255};
    Vec3 eye;
    float orthographicSize = 5;
    std::vector<Item> items;
};

WorldScene CollectWorld();
void HashWorld(Hasher& hash, const WorldScene& scene);
void DrawWorld(Graphics& graphics, const WorldScene& scene);

// Draws the world frame after frame. A board is mostly the same from one frame to the next
// at its bottom (background and cells), while pieces and markers above it change; so the
// longest run of items from the bottom of the z order that stayed the same between two
// drawn frames is kept as one picture and copied in whole, and only the items after it are
// drawn again. The run is told apart by the same hash the loop uses to skip unchanged
// frames, item by item, plus the camera, the screen size and the textures that died: what
// that hash cannot see, the idle rule cannot see either. Application::RequestRedraw does
// not drop the kept picture (the renderer's copy of a texture changes only with its version).
class WorldPainter {
public:
    WorldPainter(Graphics& graphics, bool keepUnchangedBottom);
    void Draw(const WorldScene& scene);
    // Items of the last drawn frame that came from the kept picture (0: all drawn one by one).
    static inline std::size_t lastReusedItems = 0;

private:
    std::uint64_t ViewHash(const WorldScene& scene) const;
    bool KeptPictureFits(std::uint64_t view, const std::vector<std::uint64_t>& items) const;
    void DrawItems(const WorldScene& scene, std::size_t from, std::size_t to);

    Graphics& graphics_;
    bool enabled_;
    // The kept picture (Graphics' layer) shows the background and kept_.size() items with these hashes.
    bool haveKept_ = false;
    std::uint64_t keptView_ = 0;
    std::vector<std::uint64_t> kept_;
    // The previous drawn frame, to find what stayed the same.
    std::uint64_t lastView_ = 0;
    std::vector<std::uint64_t> last_;
};

}  // namespace engine
