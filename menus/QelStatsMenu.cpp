/*
 * Fills the page's text fields from the stored game results: the fixed labels once at Start, the
 * numbers at Start and again on each Update. Both passes use the same size, row and column
 * indexes, so a label's place in its array decides which counts it names.
 */
#include "menus/QelStatsMenu.h"

#include <fmt/format.h>

#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelPlayerRecord.h"
#include "state/QelTexts.h"

namespace qel {

void QelStatsMenu::Start() {
    setLabels();
    showCounts();
}

void QelStatsMenu::Update() { showCounts(); }

void QelStatsMenu::setLabels() {
    menu::SetLabel(TextTitle, QelTexts::TIT_STATS);
    menu::SetLabel(TextReset, QelTexts::BTN_RESET);
    menu::SetLabel(TextBack, Ln_GlMbr::LGS_BTN_BACK);
    // The order must match the row index given to QelPlayerRecord::Row and, for the columns, the
    // values array in showCounts.
    const TextTable* rows[kRows] = {&QelTexts::BTN_EASY, &QelTexts::BTN_NORMAL, &QelTexts::BTN_HARD,
                                    &QelTexts::WRD_NETWORK};
    const TextTable* columns[kColumns] = {&QelTexts::WRD_WON, &QelTexts::WRD_LOST, &QelTexts::WRD_DRAWN};
    for (int size = 0; size < kSizes; ++size) {
        for (int row = 0; row < kRows; ++row) menu::SetLabel(TextRowName[size][row], *rows[row]);
        for (int column = 0; column < kColumns; ++column) menu::SetLabel(TextHeader[size][column], *columns[column]);
    }
}

void QelStatsMenu::showCounts() {
    for (int size = 0; size < kSizes; ++size) {
        for (int row = 0; row < kRows; ++row) {
            const QelStatsRow counts = QelPlayerRecord::Row(SideOf(size), row);
            const std::int32_t values[kColumns] = {counts.won, counts.lost, counts.drawn};
            for (int column = 0; column < kColumns; ++column)
                if (engine::Text* text = TextCount[size][row][column]) text->text = fmt::format("{}", values[column]);
        }
    }
    if (!TextStreak) return;
    // The sign tells the kind of streak and the text gets the plain number: -3 picks
    // WRD_STREAK_LOST with 3, while 0 has a text of its own without a number.
    const std::int32_t streak = QelPlayerRecord::Streak();
    if (streak == 0) TextStreak->text = Ln_GlMbr::Txt(QelTexts::WRD_STREAK_NONE);
    else
        TextStreak->text = fmt::format(fmt::runtime(Ln_GlMbr::Txt(streak > 0 ? QelTexts::WRD_STREAK_WON
                                                                              : QelTexts::WRD_STREAK_LOST)),
                                       streak > 0 ? streak : -streak);
}

void QelStatsMenu::onButtonReset() {
    PlayMenuClick(MenuCanvas, false);
    // Only puts the question. The page clears nothing itself; Update shows what the store holds
    // after the answer.
    Ln_msg::msgBox(Ln_GlMbr::Txt(QelTexts::INF_QRESET), Ln_msg::kResetStats, Ln_msg::kYesNo);
}

void QelStatsMenu::onButtonBack() { LeaveMenuFor(MenuCanvas, "OnePlayer"); }

}  // namespace qel
