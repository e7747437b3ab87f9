/*
 * Collects the active renderers and lines of the world into a list sorted by depth, then draws it
 * from back to front in screen pixels. Each item carries a hash of what affects its look, so two
 * frames can be compared without drawing them. WorldPainter uses those hashes to keep the
 * unchanged bottom items as a picture in the Graphics layer and draws just the items above it.
 * CollectWorld must run first, as the hashes and the order come from there.
 */
#include "engine/internal/WorldPainter.h"

#include "engine/internal/Graphics.h"
#include "engine/internal/Screen.h"
#include "engine/internal/World.h"

#include <algorithm>

namespace engine {

namespace {
// Adds up the turns along the parent chain: a child at 30 degrees under a parent at 45 gives 75.
float WorldRotation(const GameObject& o) {
    float r = 0;
    for (const GameObject* p = &o; p; p = p->transform.parent()) r += p->transform.rotation;
    return r;
}

struct View {
    Vec3 eye;
    float pixelsPerUnit;
    float cx, cy;
    // World y grows upwards and screen y downwards, hence the minus. The eye itself lands on the
    // screen's centre.
    Vec2 ToScreen(Vec3 w) const { return {cx + (w.x - eye.x) * pixelsPerUnit, cy - (w.y - eye.y) * pixelsPerUnit}; }
};

View ViewOf(const WorldScene& scene) {
    auto s = screen::size();
    // A size of zero or less falls back to 5, which also keeps the division below from being by
    // zero. The size is half the visible height: 1000 pixels at size 5 give 100 pixels per unit.
    float ortho = scene.orthographicSize > 0 ? scene.orthographicSize : 5;
    return {scene.eye, s.height / (2 * ortho), s.width / 2.f, s.height / 2.f};
}

void DrawQuad(Graphics& g, const View& view, const GameObject& o, const Renderer& r) {
    const Material& m = r.material;
    Vec2 size = r.WorldSize() * view.pixelsPerUnit;
    float rotation = WorldRotation(o);
    bool opaque = m.shader && m.shader->name == "Standard";
    if (m.shader && m.shader->name == "Custom/Rotate90m" && m.GetInt("_isRotat") != 0) {
        // The picture turns inside the same rectangle: draw it with swapped sides, a quarter turn further.
        std::swap(size.x, size.y);
        rotation += 90;
    }
    g.DrawQuad(m.mainTexture.get(), view.ToScreen(o.transform.position()), size, rotation, m.color,
               opaque ? Blend::Opaque : Blend::Alpha);
}

// The points are taken as world positions; the object's own position and rotation are not applied.
void DrawLine(Graphics& g, const View& view, const LineRenderer& line) {
    g.DrawLine(view.ToScreen(line.points[0]), view.ToScreen(line.points[1]), line.width * view.pixelsPerUnit, line.color,
               line.texture.get());
}

// Must cover whatever DrawQuad and DrawLine read from an item: an input left out here would let an
// outdated kept picture pass as current.
std::uint64_t ItemHash(const WorldScene::Item& item) {
    Hasher hash;
    hash.Add(item.object);
    hash.Add(item.object->transform.position());
    hash.Add(WorldRotation(*item.object));
    if (item.quad) {
        const Material& m = item.quad->material;
        hash.Add(item.quad->WorldSize());
        hash.Add(m.shader);
        hash.Add(m.mainTexture ? m.mainTexture->serial() : 0);
        // The version is hashed besides the serial so that new content in the same texture changes
        // the hash.
        hash.Add(m.mainTexture ? m.mainTexture->version : 0);
        hash.Add(m.color);
        hash.Add(m.GetInt("_isRotat"));
    } else {
        hash.Add(item.line->points);
        hash.Add(item.line->width);
        hash.Add(item.line->color);
        hash.Add(item.line->texture ? item.line->texture->serial() : 0);
        hash.Add(item.line->texture ? item.line->texture->version : 0);
    }
    return hash.value();
}
}  // namespace

// The scene holds plain pointers to objects and components, so it must be used before any of them
// is destroyed.
WorldScene CollectWorld() {
    WorldScene scene;
    if (Camera* camera = Camera::main()) {
        scene.background = camera->background;
        scene.eye = camera->transform().position();
        scene.orthographicSize = camera->orthographicSize;
    }
    std::size_t order = 0;
    for (auto& o : World::Get().objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (auto* r = c->AsRenderer())
                scene.items.push_back({o->transform.position().z, order++, o.get(), r, nullptr, 0});
            else if (auto* l = c->AsLineRenderer())
                scene.items.push_back({o->transform.position().z, order++, o.get(), nullptr, l, 0});
        }
    }
    // Smaller z is drawn first and ends up underneath. std::sort is not stable, so order settles
    // equal z and keeps overlapping items from swapping between frames.
    std::sort(scene.items.begin(), scene.items.end(),
              [](const auto& a, const auto& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; });
    // Hashed once here: the idle check and the kept picture both compare these.
    for (auto& item : scene.items) item.hash = ItemHash(item);
    return scene;
}

namespace {
void HashView(Hasher& hash, const WorldScene& scene) {
    hash.Add(scene.background);
    hash.Add(scene.eye);
    hash.Add(scene.orthographicSize);
}

void DrawItem(Graphics& g, const View& view, const WorldScene::Item& item) {
    if (item.quad) DrawQuad(g, view, *item.object, *item.quad);
    else DrawLine(g, view, *item.line);
}
}  // namespace

void HashWorld(Hasher& hash, const WorldScene& scene) {
    HashView(hash, scene);
    for (auto& item : scene.items) hash.Add(item.hash);
}

void DrawWorld(Graphics& g, const WorldScene& scene) {
    g.Clear(scene.background);
    View view = ViewOf(scene);
    for (auto& item : scene.items) DrawItem(g, view, item);
}

// --- WorldPainter ----------------------------------------------------------------------------

WorldPainter::WorldPainter(Graphics& graphics, bool keepUnchangedBottom)
    : graphics_(graphics), enabled_(keepUnchangedBottom) {}

// Covers what affects the picture as a whole: a moved eye or a resized screen shifts every item
// though no item hash changes.
std::uint64_t WorldPainter::ViewHash(const WorldScene& scene) const {
    Hasher hash;
    HashView(hash, scene);
    auto s = screen::size();
    hash.Add(s.width);
    hash.Add(s.height);
    hash.Add(graphics_.forgottenTextures());
    return hash.value();
}

// The kept items must be the first ones of this frame, in the same order: kept A, B fits A, B, C
// but not A, C, B. The size check comes first because std::equal would otherwise read past the end
// of items.
bool WorldPainter::KeptPictureFits(std::uint64_t view, const std::vector<std::uint64_t>& items) const {
    return haveKept_ && graphics_.LayerFits() && view == keptView_ && kept_.size() <= items.size() &&
           std::equal(kept_.begin(), kept_.end(), items.begin());
}

void WorldPainter::DrawItems(const WorldScene& scene, std::size_t from, std::size_t to) {
    View view = ViewOf(scene);
    for (std::size_t i = from; i < to; ++i) DrawItem(graphics_, view, scene.items[i]);
}

void WorldPainter::Draw(const WorldScene& scene) {
    lastReusedItems = 0;
    if (!enabled_) {
        DrawWorld(graphics_, scene);
        return;
    }
    std::uint64_t view = ViewHash(scene);
    std::vector<std::uint64_t> items;
    items.reserve(scene.items.size());
    for (auto& item : scene.items) items.push_back(item.hash);
    bool fits = KeptPictureFits(view, items);
    std::size_t kept = fits ? kept_.size() : 0;   // items the kept picture already shows
    // What stayed the same since the last drawn frame is likely to stay so: keep it too.
    std::size_t same = 0;
    // Counts the leading items equal to the last frame's: A, B, C followed by A, B, D gives 2. A
    // changed view leaves it at 0.
    if (view == lastView_)
        same = static_cast<std::size_t>(std::mismatch(items.begin(), items.end(), last_.begin(), last_.end()).first - items.begin());
    std::size_t drawn = 0;   // items on the frame now
    // Take three still items: the first frame draws them all, the second puts them into the layer,
    // the third just puts the layer back. If the top one then changes, the layer no longer fits
    // and is rebuilt with two items. When it does fit, only the items from kept to same are added.
    if (same > kept && graphics_.OpenLayer(fits, scene.background)) {
        DrawItems(scene, kept, same);
        haveKept_ = graphics_.CloseLayer();
        if (!haveKept_) {   // the renderer would not put the layer on the frame: draw it there
            graphics_.Clear(scene.background);
            DrawItems(scene, 0, same);
        }
        keptView_ = view;
        kept_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(same));
        drawn = same;
    } else if (fits && graphics_.PutLayer()) {
        drawn = kept;
    } else {
        haveKept_ = false;
        graphics_.Clear(scene.background);
    }
    DrawItems(scene, drawn, scene.items.size());
    lastReusedItems = std::min(kept, drawn);
    lastView_ = view;
    last_ = std::move(items);
}

}  // namespace engine
