// The statistics page: a table per board size (strength rows, won / lost / drawn
// columns), the streak, Reset (with a Yes/No box) and Back.
#include "scenes/Stats.h"

#include <fmt/format.h>

#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "menus/QelStatsMenu.h"

namespace qel {

namespace {

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
// Offsets are from the frame's centre. The names span -495 to -165 and the first count column
// starts at -162.5, so a wider name column would run into the counts.
constexpr float kNameX = -330, kNameWidth = 330;
// The spacing equals kColumnWidth, so neighbouring cells meet without overlapping; the last column
// spans 287.5 to 512.5.
constexpr float kColumnX[QelStatsMenu::kColumns] = {-50, 175, 400};
constexpr float kColumnWidth = 225;
constexpr float kBlockTop[QelStatsMenu::kSizes] = {-610, -110};
// Cells are 68 high, so this leaves 4 units between rows.
constexpr float kRowStep = 72;

// The label is created empty; BuildBlock stores its address in the page's arrays.
engine::Text& Cell(engine::GameObject& canvas, std::string name, float x, float y, float width, float font,
                   engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    engine::Text& text = menu::CreateLabel(canvas, std::move(name), kCentre, {x, y}, {width, 68}, "", font);
    text.alignment = alignment;
    return text;
}

// Builds one table. The size index picks the block's place and its slot in the page's arrays,
// while the control names carry the board side.
void BuildBlock(engine::GameObject& canvas, QelStatsMenu& page, int size) {
    const float top = kBlockTop[size];
    const std::int32_t side = QelStatsMenu::SideOf(size);
    engine::Text& title = menu::CreateLabel(canvas, fmt::format("TextSize{}", side), kCentre, {0, top}, {900, 90},
                                            fmt::format("{} × {}", side, side), 60);
    title.bold = true;
    for (int column = 0; column < QelStatsMenu::kColumns; ++column) {
        engine::Text& header = Cell(canvas, fmt::format("TextHeader{}_{}", side, column), kColumnX[column],
                                    top + 80, kColumnWidth, 38);
        header.wrap = false;
        page.TextHeader[size][column] = &header;
    }
    for (int row = 0; row < QelStatsMenu::kRows; ++row) {
        // Row 0 stands one step below the headers: in the first block the headers are at -530 and
        // row 0 is at -458.
        const float y = top + 80 + kRowStep * static_cast<float>(row + 1);
        page.TextRowName[size][row] = &Cell(canvas, fmt::format("TextRow{}_{}", side, row), kNameX, y, kNameWidth, 44,
                                            engine::TextAnchor::MiddleLeft);
        for (int column = 0; column < QelStatsMenu::kColumns; ++column) {
            engine::Text& count = Cell(canvas, fmt::format("TextCount{}_{}_{}", side, row, column), kColumnX[column], y,
                                       kColumnWidth, 48);
            count.bold = true;
            page.TextCount[size][row][column] = &count;
        }
    }
}

}  // namespace

// The controller comes first, because it supplies the canvas and each control built after it is
// stored in its fields.
void BuildStats() {
    auto& page = menu::CreateMenuController<QelStatsMenu>("StatsMenu");
    engine::GameObject& canvas = *page.MenuCanvas;

    page.TextTitle = &menu::CreateLabel(canvas, "TextTitle", {0.5f, 0}, {0, 130}, {940, 130}, "", 84);
    page.TextTitle->bold = true;
    for (int size = 0; size < QelStatsMenu::kSizes; ++size) BuildBlock(canvas, page, size);
    page.TextStreak = &menu::CreateLabel(canvas, "TextStreak", kCentre, {0, 420}, {940, 90}, "", 54);

    // The lambda refers to the controller itself and not to this function's local name, so a click
    // still works after the function has returned, as long as the controller lives.
    auto& reset = menu::CreateMenuButton(canvas, "BtnReset", kCentre, {0, 590}, {600, 175}, menu::CaptionArt(),
                                         [&page] { page.onButtonReset(); });
    page.TextReset = &menu::CreateCaption(reset, "TextReset", "", 56);
    auto& back = menu::CreateMenuButton(canvas, "BtnBack", kCentre, {0, 800}, {600, 175}, menu::CaptionArt(),
                                        [&page] { page.onButtonBack(); });
    page.TextBack = &menu::CreateCaption(back, "TextBack", "", 56);

    menu::CreateMessageBox();
}

}  // namespace qel
