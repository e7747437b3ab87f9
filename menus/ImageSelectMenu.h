#pragma once
// The picture picker ("ImageSelect"): browses the player's folders, shows folders and
// PNG/JPEG files with small previews, and puts the chosen picture's full path into
// Ln_Ai::BgrFileStr before returning to the settings menu. Back returns unchanged.
//
// The list is virtual: a few row objects are reused for whatever entries are in view,
// and a preview is decoded only when its row comes into view (a few per frame, so
// scrolling through a large folder stays smooth).
#include "engine/GameObject.h"
#include "menus/PictureFolder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
class RectTransform;
struct Sprite;
}

namespace qel {

class ImageSelectMenu : public engine::ComponentOf<ImageSelectMenu, engine::Behaviour> {
public:
    // Where the picker opens when set (tests, or a caller with a better idea).
    static inline std::filesystem::path StartFolderOverride;

    // Reference-frame geometry of the list.
    static constexpr float kTopBarHeight = 300;
    static constexpr float kBottomBarHeight = 230;
    static constexpr float kRowHeight = 200;
    static constexpr float kRowGap = 14;
    static constexpr int kPreviewPixels = 160;   // longest side of a decoded preview
    static constexpr int kDecodesPerFrame = 2;   // headers are read for every row in view

    engine::GameObject* MenuCanvas = nullptr;
    engine::GameObject* ListLayer = nullptr;     // parent of the rows, drawn below the bars
    engine::Text* TextFolder = nullptr;          // the folder shown
    engine::Text* TextStatus = nullptr;          // empty or unreadable folder
    engine::Button* BtnUp = nullptr;
    engine::Button* BtnBack = nullptr;

    void Start() override;
    void Update() override;

    void OpenFolder(const std::filesystem::path& folder);
    void onButtonUp();
    void onButtonBack();
    void onRow(int slot);

    // For tests and scripts.
    const FolderListing& listing() const { return listing_; }
    float scroll() const { return scroll_; }
    float maxScroll() const;
    // Decodes every preview at once (scripts that take a picture of the list).
    void DecodeAllPreviews();

private:
    struct Row {
        engine::GameObject* object = nullptr;
        engine::Button* button = nullptr;
        engine::Image* preview = nullptr;
        engine::Text* name = nullptr;
        engine::Text* detail = nullptr;
        int entry = -1;       // index into the listing, -1 when unused
        int shownState = -1;  // preview state last put on the row
    };
    // Pending: nothing read yet. Listed: the header was read and the picture may be shown;
    // its preview is not decoded yet. TooLarge and Broken cannot be chosen.
    struct Preview {
        enum class State { Pending, Listed, Ready, Broken, TooLarge } state = State::Pending;
        std::shared_ptr<engine::Sprite> sprite;
        std::string kind;
        int width = 0, height = 0;
    };

    std::filesystem::path startFolder() const;
    void PlayButton(bool IsSleap);
    void trackDrag();
    void ensureRows(int count);
    void layoutRows();
    void bindRow(Row& row, int entry);
    const PictureEntry* pictureInView(const Row& row) const;
    void readVisibleHeaders();
    void decodeVisiblePreviews();
    Preview& previewOf(const PictureEntry& entry);
    void readHeader(const PictureEntry& entry, Preview& preview);
    void decode(const PictureEntry& entry, Preview& preview);
    float listTop() const;
    float listHeight() const;
    bool inList(engine::Vec2 screen) const;

    FolderListing listing_;
    std::map<std::string, Preview> previews_;
    std::vector<Row> rows_;
    std::shared_ptr<engine::Sprite> folderIcon_, brokenIcon_, pendingIcon_;
    float scroll_ = 0;
    bool tracking_ = false;
    bool dragged_ = false;      // the current or last press moved the list: no choice on release
    float pressY_ = 0, lastY_ = 0;
};

}  // namespace qel
