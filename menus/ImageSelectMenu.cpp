/*
 * Lets the player walk through folders and take a picture as the background. Each Update turns
 * touch and wheel input into a scroll offset, binds the pooled rows to the entries at that offset,
 * then reads headers and decodes previews for those rows. What a picture row shows comes from a
 * cache keyed by path, whose states go from Pending through Listed to Ready, or end at Broken or
 * TooLarge. OpenFolder replaces the listing and empties the cache, so references into either must
 * not be kept across it.
 */
#include "menus/ImageSelectMenu.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/MenuIcons.h"
#include "menus/MenuWidgets.h"
#include "menus/PicturePreview.h"
#include "menus/PictureTexts.h"
#include "state/ClickSound.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <system_error>

namespace fs = std::filesystem;

namespace qel {

namespace {

// The picker's own texts, in the order of the interface languages.
const TextTable kTxtEmpty{"Здесь нет папок и картинок.", "No folders or pictures here.",
                          "Hier gibt es keine Ordner und Bilder.", "Aquí no hay carpetas ni imágenes.",
                          "Ni dossiers ni images ici."};
const TextTable kTxtUnreadable{"Эту папку нельзя открыть.", "This folder cannot be opened.",
                               "Dieser Ordner lässt sich nicht öffnen.", "No se puede abrir esta carpeta.",
                               "Ce dossier ne peut pas être ouvert."};
const TextTable kTxtFolder{"Папка", "Folder", "Ordner", "Carpeta", "Dossier"};

constexpr float kDragThreshold = 24;    // reference units a press may move and still be a tap
constexpr float kWheelStep = 150;       // reference units per wheel step
constexpr std::size_t kNameChars = 30;  // what fits on a row at the row's font size
constexpr std::size_t kFolderChars = 34;

// Code points of a UTF-8 text (continuation bytes are not counted).
std::size_t CodePoints(std::string_view text) {
    // A continuation byte has 10 as its top two bits, which the mask isolates: "é" is stored as
    // 0xC3 0xA9 and counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Byte offset of the code point with the given index.
std::size_t OffsetOf(std::string_view text, std::size_t codePoint) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == codePoint) return i;
        ++seen;
    }
    // An index at or past the number of code points gives the end of the text, which substr
    // accepts as a start.
    return text.size();
}

// Long names keep their start and end (the extension tells the kind).
std::string ShortenMiddle(const std::string& text, std::size_t maxChars) {
    const std::size_t n = CodePoints(text);
    if (n <= maxChars) return text;
    // One place is kept for the ellipsis and the rest is split about two to one: 30 gives a head
    // of 19 and a tail of 10. maxChars must be at least 1, since the subtraction is unsigned.
    const std::size_t head = (maxChars - 1) * 2 / 3, tail = maxChars - 1 - head;
    // Both cuts fall on the first byte of a code point, so no multi-byte character is split.
    return text.substr(0, OffsetOf(text, head)) + "…" + text.substr(OffsetOf(text, n - tail));
}

// Long folder paths keep their end: the folder one is in matters most.
std::string ShortenStart(const std::string& text, std::size_t maxChars) {
    const std::size_t n = CodePoints(text);
    if (n <= maxChars) return text;
    // With a limit of 34 the last 33 code points stay behind the ellipsis.
    return "…" + text.substr(OffsetOf(text, n - (maxChars - 1)));
}

// The file-system root is its own parent.
bool HasParentFolder(const fs::path& folder) { return folder.has_parent_path() && folder.parent_path() != folder; }

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

// The first candidate that is an existing folder wins: the override, the environment variable, the
// folder of the current background, then the general pictures folder. A stale setting is passed
// over rather than shown as an error.
fs::path ImageSelectMenu::startFolder() const {
    if (IsFolder(StartFolderOverride)) return StartFolderOverride;
    if (auto chosen = ProcessEnv("QEL_PICTURES_DIR"); chosen && IsFolder(*chosen)) return *chosen;
    // Choosing another picture starts where the current one lies.
    if (!Ln_Ai::BgrFileStr.empty()) {
        // A bare file name has an empty parent path, which IsFolder rejects, so the search goes
        // on.
        const fs::path current = fs::path(Ln_Ai::BgrFileStr).parent_path();
        if (IsFolder(current)) return current;
    }
    return PicturesFolder();
}

void ImageSelectMenu::Start() {
    folderIcon_ = menu::SpriteOf(menu::MakeFolderIcon(), "Picker_Folder");
    brokenIcon_ = menu::SpriteOf(menu::MakeBrokenPictureIcon(), "Picker_Broken");
    pendingIcon_ = menu::SpriteOf(menu::MakePendingPictureIcon(), "Picker_Pending");
    // The icons must be made before this call, because OpenFolder lays out the rows at once and a
    // new row starts with the pending icon.
    OpenFolder(startFolder());
}

void ImageSelectMenu::PlayButton(bool IsSleap) { PlayMenuClick(MenuCanvas, IsSleap); }

// The folder is used again after listing_ is replaced, so the argument must not refer to a path
// stored inside the listing.
void ImageSelectMenu::OpenFolder(const fs::path& folder) {
    listing_ = ListPictureFolder(folder);
    previews_.clear();
    scroll_ = 0;
    // Rows are bound by index, and the same index now means another entry. Without this reset,
    // bindRow could find index and state unchanged and leave the old folder's name on the row.
    for (Row& row : rows_) row.entry = -1;
    if (TextFolder != nullptr) TextFolder->text = ShortenStart(folder.string(), kFolderChars);
    if (TextStatus != nullptr) {
        // The error is tested first, so that an unreadable folder is not described as merely
        // empty.
        if (!listing_.error.empty()) TextStatus->text = Ln_GlMbr::Txt(kTxtUnreadable);
        else if (listing_.entries.empty()) TextStatus->text = Ln_GlMbr::Txt(kTxtEmpty);
        else TextStatus->text.clear();
    }
    // The button is disabled at the root, and onButtonUp tests for a parent again before it moves.
    if (BtnUp != nullptr) BtnUp->interactable = HasParentFolder(folder);
    layoutRows();
}

void ImageSelectMenu::onButtonUp() {
    PlayButton(false);
    const fs::path folder = listing_.folder;
    if (HasParentFolder(folder)) OpenFolder(folder.parent_path());
}

void ImageSelectMenu::onButtonBack() { LeaveMenuFor(MenuCanvas, "Menu01"); }

// Takes the row's slot, not an entry index: rows are reused while scrolling, so the entry is
// looked up at the moment of the press. The range checks turn a press on an unused row into a
// no-op.
void ImageSelectMenu::onRow(int slot) {
    if (dragged_ || slot < 0 || slot >= static_cast<int>(rows_.size())) return;
    const int index = rows_[static_cast<std::size_t>(slot)].entry;
    if (index < 0 || index >= static_cast<int>(listing_.entries.size())) return;
    // This is a copy because OpenFolder below replaces the listing while it still uses entry.path.
    const PictureEntry entry = listing_.entries[static_cast<std::size_t>(index)];
    if (entry.kind == PictureEntry::Kind::Folder) {
        PlayButton(false);
        OpenFolder(entry.path);
        return;
    }
    // Only a picture that decodes may become the background.
    Preview& preview = previewOf(entry);
    // A tap can arrive before the per-frame work has reached this row, so the missing steps are
    // done here at once, without regard to the frame's decode budget.
    if (preview.state == Preview::State::Pending) readHeader(entry, preview);
    if (preview.state == Preview::State::Listed) decode(entry, preview);
    if (preview.state != Preview::State::Ready) {
        // The picture turned out to be broken or too large; laying out again shows that on the row
        // and disables its button.
        layoutRows();
        return;
    }
    PlayButton(true);
    std::error_code ec;
    // An absolute path keeps its meaning if the working directory changes. If it cannot be formed,
    // the path from the listing is stored instead.
    const fs::path full = fs::absolute(entry.path, ec);
    Ln_Ai::BgrFileStr = (ec ? entry.path : full).string();
    engine::SceneManager::LoadScene("Menu01");
}

float ImageSelectMenu::listTop() const { return kTopBarHeight; }

float ImageSelectMenu::listHeight() const {
    // The list is never lower than one row, even when the frame is too short for both bars and a
    // row.
    return std::max(kRowHeight, engine::Canvas::FrameSize().y - kTopBarHeight - kBottomBarHeight);
}

float ImageSelectMenu::maxScroll() const {
    // Each entry takes a full row height with its gap included, plus one gap above the first. Ten
    // entries make 2014 units; in a 1920 unit frame the list is 1390 high, so the scroll ends at
    // 624.
    const float content = static_cast<float>(listing_.entries.size()) * kRowHeight + kRowGap;
    return std::max(0.f, content - listHeight());
}

bool ImageSelectMenu::inList(engine::Vec2 screen) const {
    const float scale = engine::Canvas::Scale();
    const engine::Vec2 frame = engine::Canvas::FrameSize();
    // The frame is centred on the screen; convert the point to frame units.
    const float fx = (screen.x - engine::Screen::width() * 0.5f) / scale + frame.x * 0.5f;
    // With a 1000 pixel screen, scale 0.5 and a 1920 unit frame, y 250 becomes (250 - 500) / 0.5 +
    // 960 = 460, which lies below the list top at 300.
    const float fy = (screen.y - engine::Screen::height() * 0.5f) / scale + frame.y * 0.5f;
    return fx >= 0 && fx < frame.x && fy >= listTop() && fy < listTop() + listHeight();
}

// Follows the first touch only. Positions arrive in screen pixels and are divided by the canvas
// scale, so thresholds and scrolling work in reference units.
void ImageSelectMenu::trackDrag() {
    const float scale = engine::Canvas::Scale();
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            // A press that starts on one of the bars is not tracked, so it cannot scroll the list
            // even if it moves onto it.
            tracking_ = inList(touch.position);
            // The flag is cleared only when a new touch begins. It therefore still holds when the
            // release of a drag reaches onRow, which then ignores it.
            dragged_ = false;
            pressY_ = lastY_ = touch.position.y;
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            if (!tracking_) break;
            // At scale 0.5 the 24 units are 12 pixels. Once passed, the press stays a drag even if
            // the finger returns to where it started.
            if (!dragged_ && std::abs(touch.position.y - pressY_) / scale > kDragThreshold) dragged_ = true;
            if (dragged_) scroll_ -= (touch.position.y - lastY_) / scale;
            // Updated below the threshold too, so the list starts from the latest movement instead
            // of jumping by the whole distance since the press.
            lastY_ = touch.position.y;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            tracking_ = false;
            break;
        }
    }
    const float wheel = engine::Input::mouseScrollDelta();
    if (wheel != 0 && inList(engine::Input::mousePosition())) scroll_ -= wheel * kWheelStep;
    // Runs on every call, input or not, so the offset is also pulled back into range when the
    // frame size changes.
    scroll_ = std::clamp(scroll_, 0.f, maxScroll());
}

// The order matters: rows are bound at the new offset before their pictures are read, and headers
// come before previews because only a Listed picture is decoded.
void ImageSelectMenu::Update() {
    trackDrag();
    layoutRows();
    readVisibleHeaders();
    decodeVisiblePreviews();
}

// The pool only grows. Rows are built once, with the width the frame has at that moment, and
// reused for whatever entry layoutRows gives them.
void ImageSelectMenu::ensureRows(int count) {
    if (ListLayer == nullptr) return;
    const float width = std::min(1040.f, engine::Canvas::FrameSize().x - 40);
    while (static_cast<int>(rows_.size()) < count) {
        const int slot = static_cast<int>(rows_.size());
        Row row;
        row.object = &menu::CreateMenuButton(*ListLayer, fmt::format("Row{}", slot), {0.5f, 0}, {0, 0},
                                             {width, kRowHeight - kRowGap}, menu::Face::Panel,
                                             [this, slot] { onRow(slot); });
        // The pivot at the top centre makes the row's position its upper edge, as layoutRows
        // expects.
        row.object->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        row.button = row.object->GetComponent<engine::Button>();
        // The square is 200 - 14 - 24 = 162 units. With a left margin of 24 it ends at 186, and
        // the text starts at 210.
        const float thumb = kRowHeight - kRowGap - 24;
        auto& preview = engine::ui::CreateImage(*row.object, fmt::format("Row{}Preview", slot), {0, 0.5f},
                                                {24 + thumb / 2, 0}, {thumb, thumb}, pendingIcon_);
        row.preview = preview.GetComponent<engine::Image>();
        row.preview->preserveAspect = true;
        const float textLeft = 48 + thumb;
        const engine::Vec2 textSize{width - textLeft - 24, 70};
        auto& name = engine::ui::CreateText(*row.object, fmt::format("Row{}Name", slot), {0, 0.5f},
                                            {textLeft + textSize.x / 2, -30}, textSize, "", 48);
        row.name = name.GetComponent<engine::Text>();
        row.name->alignment = engine::TextAnchor::MiddleLeft;
        row.name->color = menu::kCaptionColor;
        row.name->wrap = false;
        auto& detail = engine::ui::CreateText(*row.object, fmt::format("Row{}Detail", slot), {0, 0.5f},
                                              {textLeft + textSize.x / 2, 40}, textSize, "", 38);
        row.detail = detail.GetComponent<engine::Text>();
        row.detail->alignment = engine::TextAnchor::MiddleLeft;
        row.detail->color = {190, 205, 230, 255};
        row.detail->wrap = false;
        rows_.push_back(row);
    }
}

// Creates a Pending record on first use. References into a std::map survive later insertions, so
// callers may hold one until OpenFolder clears the cache.
ImageSelectMenu::Preview& ImageSelectMenu::previewOf(const PictureEntry& entry) {
    return previews_[entry.path.string()];
}

// The header alone: cheap enough for every row in view, whatever the picture's size.
void ImageSelectMenu::readHeader(const PictureEntry& entry, Preview& preview) {
    const PicturePreview header = ReadPictureHeader(entry.path);
    preview.width = header.info.width;
    preview.height = header.info.height;
    preview.kind = header.info.width > 0 ? header.info.KindName() : "";
    // The size limit is tested before the error, so a picture that reports both is shown as too
    // large, with its dimensions.
    preview.state = header.tooLarge          ? Preview::State::TooLarge
                    : !header.error.empty()  ? Preview::State::Broken
                                             : Preview::State::Listed;
}

void ImageSelectMenu::decode(const PictureEntry& entry, Preview& preview) {
    PicturePreview made = MakePicturePreview(entry.path, kPreviewPixels);
    // A readable header does not prove that the whole picture decodes, so a Listed picture can
    // still end as Broken or TooLarge here.
    if (!made.ok()) {
        preview.state = made.tooLarge ? Preview::State::TooLarge : Preview::State::Broken;
        return;
    }
    preview.state = Preview::State::Ready;
    preview.sprite = menu::SpriteOf(made.texture, "Preview:" + entry.name);
}

void ImageSelectMenu::bindRow(Row& row, int entry) {
    const PictureEntry& item = listing_.entries[static_cast<std::size_t>(entry)];
    const bool folder = item.kind == PictureEntry::Kind::Folder;
    const Preview* preview = folder ? nullptr : &previewOf(item);
    constexpr int kFolderState = 100;   // apart from every preview state
    const int state = folder ? kFolderState : static_cast<int>(preview->state);
    // layoutRows comes here for each used row every frame; texts and sprites are rebuilt only when
    // the entry or its state has changed.
    if (row.entry == entry && row.shownState == state) return;
    row.entry = entry;
    row.shownState = state;
    row.object->name = "Entry:" + item.name;
    row.name->text = ShortenMiddle(item.name, kNameChars);
    // The row may last have shown a picture that cannot be chosen, so the button is enabled again
    // before the cases below decide.
    row.button->interactable = true;
    if (folder) {
        row.preview->sprite = folderIcon_;
        row.detail->text = Ln_GlMbr::Txt(kTxtFolder);
    } else if (preview->state == Preview::State::Ready || preview->state == Preview::State::Listed) {
        // The header already supplies the format and size, so the text is complete while the icon
        // still waits for the decode.
        row.preview->sprite = preview->state == Preview::State::Ready ? preview->sprite : pendingIcon_;
        row.detail->text = fmt::format("{} · {} × {}", preview->kind, preview->width, preview->height);
    } else if (preview->state == Preview::State::TooLarge) {
        row.preview->sprite = brokenIcon_;
        row.detail->text = PictureTooLargeText(preview->width, preview->height);
        row.button->interactable = false;
    } else if (preview->state == Preview::State::Broken) {
        row.preview->sprite = brokenIcon_;
        row.detail->text = Ln_GlMbr::Txt(kTxtPictureBroken);
        row.button->interactable = false;
    } else {
        // A Pending row stays pressable, since onRow reads the picture itself if needed.
        row.preview->sprite = pendingIcon_;
        row.detail->text.clear();
    }
}

void ImageSelectMenu::layoutRows() {
    // One extra row covers a list scrolled partway into a row: 1390 / 200 rounds up to 7, so 8
    // rows are kept.
    const int visible = static_cast<int>(std::ceil(listHeight() / kRowHeight)) + 1;
    ensureRows(visible);
    const int first = static_cast<int>(scroll_ / kRowHeight);
    for (int slot = 0; slot < static_cast<int>(rows_.size()); ++slot) {
        Row& row = rows_[static_cast<std::size_t>(slot)];
        const int entry = first + slot;
        // Slots beyond the visible count can exist after the frame has shrunk, and a short folder
        // leaves slots without an entry; both are hidden.
        const bool used = slot < visible && entry < static_cast<int>(listing_.entries.size());
        row.object->SetActive(used);
        if (!used) {
            row.entry = -1;
            row.object->name = fmt::format("Row{}", slot);
            continue;
        }
        bindRow(row, entry);
        // Rows hang from the top edge of the full-frame list layer.
        auto* rect = row.object->GetComponent<engine::RectTransform>();
        // At scroll 450 the first entry is 2, placed at 300 + 14 + 400 - 450 = 264, so its upper
        // part lies under the top bar.
        rect->localPosition = {0, listTop() + kRowGap + static_cast<float>(entry) * kRowHeight - scroll_};
    }
}

// Gives null for unused rows and folders. The pointer refers into listing_ and is valid until the
// next OpenFolder.
const PictureEntry* ImageSelectMenu::pictureInView(const Row& row) const {
    if (row.entry < 0 || !row.object->activeSelf()) return nullptr;
    const PictureEntry& item = listing_.entries[static_cast<std::size_t>(row.entry)];
    return item.kind == PictureEntry::Kind::Picture ? &item : nullptr;
}

void ImageSelectMenu::readVisibleHeaders() {
    for (Row& row : rows_) {
        const PictureEntry* item = pictureInView(row);
        if (item == nullptr || previewOf(*item).state != Preview::State::Pending) continue;
        readHeader(*item, previewOf(*item));
        // Binding again shows the size or the error in this frame instead of the next.
        bindRow(row, row.entry);
    }
}

void ImageSelectMenu::decodeVisiblePreviews() {
    // Failed decodes use up the budget too, but they leave the Listed state and are not tried
    // again. At 2 per frame, eight listed pictures in view take four frames.
    int budget = kDecodesPerFrame;
    for (Row& row : rows_) {
        if (budget == 0) break;
        const PictureEntry* item = pictureInView(row);
        if (item == nullptr || previewOf(*item).state != Preview::State::Listed) continue;
        decode(*item, previewOf(*item));
        --budget;
        bindRow(row, row.entry);
    }
}

// Works through the whole folder in one call, without the frame budget, so it blocks until the
// last picture is done.
void ImageSelectMenu::DecodeAllPreviews() {
    for (const PictureEntry& item : listing_.entries) {
        if (item.kind != PictureEntry::Kind::Picture) continue;
        Preview& preview = previewOf(item);
        if (preview.state == Preview::State::Pending) readHeader(item, preview);
        if (preview.state == Preview::State::Listed) decode(item, preview);
    }
    layoutRows();
}

}  // namespace qel
