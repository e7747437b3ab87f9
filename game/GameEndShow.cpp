/*
 * Turns the facts of a finished game into banner words and runs the board's end display on a few
 * timers. GameEndText picks the sentence and LineCells lists the squares of a line, while ShowEnd,
 * ShowClosed, ShowNotice and Hide switch between the states of the display. The end and closed
 * timers mean "off" when negative and count up from 0; the notice timer counts down to 0. Nothing
 * moves unless Step is called each frame, since it frees the buttons, ends the notice and pulses
 * the glows.
 */
#include "game/GameEndShow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/Renderer.h"
#include "engine/UI.h"
#include "rules/QELLine.h"
#include "state/Ln_GlMbr.h"
#include "state/QelTexts.h"

namespace qel {

namespace {
const char* Letter(bool isX) { return isX ? "X" : "O"; }

// The pattern is known only at run time, so fmt cannot check it while compiling; a text asking for
// more than this one argument makes fmt throw.
std::string WithSide(const TextTable& table, bool isX) {
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(table)), Letter(isX));
}
}  // namespace

std::string GameEndText(const GameEndFacts& facts) {
    // The order of these tests decides the words: a time-out against the computer names the
    // winning letter because it returns before the vsComputer test.
    if (facts.drawn) return Ln_GlMbr::Txt(QelTexts::BANNER_DRAW);
    if (!facts.decided) return Ln_GlMbr::Txt(QelTexts::BANNER_GAME_OVER);
    if (facts.overTime) return WithSide(QelTexts::BANNER_TIME_UP, facts.isWinX);
    // Said the same on both screens, as a time-out is: a bare win would hide why it ended.
    if (facts.abandoned) return WithSide(QelTexts::BANNER_ABANDONED, facts.isWinX);
    if (facts.vsComputer)
        return Ln_GlMbr::Txt(facts.isWinX == facts.playerIsX ? QelTexts::BANNER_YOU_WIN : QelTexts::BANNER_COMPUTER_WINS);
    if (facts.network && facts.isWinX == facts.playerIsX) return Ln_GlMbr::Txt(QelTexts::BANNER_YOU_WIN);
    return WithSide(QelTexts::BANNER_SIDE_WINS, facts.isWinX);
}

std::string SidesText(bool playerIsX) { return WithSide(QelTexts::BANNER_YOU_PLAY, playerIsX); }

std::vector<std::pair<std::int32_t, std::int32_t>> LineCells(const QELLine& line) {
    // Walks from the end to the start by the sign of each difference. End (5,4) and start (2,7)
    // give dr -3, dc 3 and the cells (5,4), (4,5), (3,6), (2,7). The line must be straight or
    // exactly diagonal, or the shorter axis runs past its start.
    const std::int32_t dr = line.RowStart - line.RowEnd;
    const std::int32_t dc = line.ColStart - line.ColEnd;
    const std::int32_t steps = std::max(std::abs(dr), std::abs(dc));
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    for (std::int32_t k = 0; k <= steps; ++k) {
        const std::int32_t sr = dr == 0 ? 0 : (dr > 0 ? 1 : -1);
        const std::int32_t sc = dc == 0 ? 0 : (dc > 0 ? 1 : -1);
        cells.emplace_back(line.RowEnd + sr * k, line.ColEnd + sc * k);
    }
    return cells;
}

void GameEndShow::SetBanner(const std::string& text) {
    if (TxtBanner) TxtBanner->text = text;
    if (Banner) Banner->SetActive(!text.empty());
}

void GameEndShow::DropGlows() {
    for (const engine::ObjectRef& glow : glows_)
        if (engine::GameObject* object = glow.get()) engine::Destroy(*object);
    glows_.clear();
}

void GameEndShow::PlaceBanner(const BannerPlace& place) {
    auto* rect = Banner ? Banner->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    rect->anchor = place.anchor;
    rect->localPosition = place.position;
    rect->size = place.size;
    if (auto* words = TxtBanner ? TxtBanner->gameObject().GetComponent<engine::RectTransform>() : nullptr)
        words->size = {place.size.x - 100, place.size.y - 30};   // inside the rim
    if (TxtBanner) TxtBanner->fontSize = place.fontSize;
}

void GameEndShow::ShowEnd(const std::string& text, const std::vector<engine::Vec3>& stones, float cellSize) {
    DropGlows();
    PlaceBanner(EndPlace);
    SetBanner(text);
    endText_ = text;
    // Stops a running notice, whose expiry in Step would otherwise blank the end banner.
    noticeLeft_ = 0;
    sinceEnd_ = 0;
    pulse_ = 0;
    cellSize_ = cellSize;
    if (BtnNewGame) BtnNewGame->interactable = false;
    // Comes after the banner and timers are set, so a scene without the glow template still gets
    // both.
    if (!Tmpl_WinGlow) return;
    for (engine::Vec3 at : stones) {
        at.z = 0.08f;   // above the pieces, below the winning line
        engine::GameObject& glow = engine::Instantiate(*Tmpl_WinGlow, at);
        glow.name = "WinGlow";
        glow.SetActive(true);
        glow.transform.localScale = {cellSize, cellSize, 0.02f};
        glows_.push_back(glow.ref());
    }
}

void GameEndShow::ShowEndNote(const std::string& note) {
    if (sinceEnd_ < 0) return;
    // Built from the stored end text each time, so a new note replaces the last one instead of
    // piling up.
    SetBanner(note.empty() ? endText_ : endText_.empty() ? note : endText_ + "\n" + note);
}

void GameEndShow::ShowClosed(const std::string& words, const std::string& note) {
    if (sinceEnd_ < 0) ShowEnd(words, {}, cellSize_);
    ShowEndNote(note);
    sinceClosed_ = 0;
    if (BtnNewGame) BtnNewGame->gameObject().SetActive(false);
    if (BtnLeave) {
        BtnLeave->gameObject().SetActive(true);
        BtnLeave->interactable = false;
    }
}

void GameEndShow::ShowNotice(const std::string& text) {
    Hide();
    PlaceBanner(NoticePlace);
    SetBanner(text);
    // Set after Hide, which zeroes it.
    noticeLeft_ = kSidesNotice;
}

void GameEndShow::Hide() {
    DropGlows();
    SetBanner("");
    sinceEnd_ = -1;
    sinceClosed_ = -1;
    if (BtnLeave) BtnLeave->gameObject().SetActive(false);
    noticeLeft_ = 0;
}

void GameEndShow::Step(float deltaTime) {
    if (noticeLeft_ > 0) {
        noticeLeft_ -= deltaTime;
        if (noticeLeft_ <= 0) SetBanner("");
    }
    if (sinceClosed_ >= 0) {
        sinceClosed_ += deltaTime;
        if (sinceClosed_ >= kNewGameDelay && BtnLeave) BtnLeave->interactable = true;
    }
    if (sinceEnd_ < 0) return;
    sinceEnd_ += deltaTime;
    // Repeated every frame once the delay is over, so disabling the button elsewhere does not last
    // while an end is on show.
    if (sinceEnd_ >= kNewGameDelay && BtnNewGame) BtnNewGame->interactable = true;
    // A slow breath: the glow grows by a fifth and fades a little, about once a second.
    pulse_ += deltaTime;
    // wave runs from 0 to 1, so the scale goes from 1.05 to 1.30 cells and alpha from 150 to 255,
    // the most a byte holds.
    const float wave = 0.5f + 0.5f * std::sin(pulse_ * 2 * 3.14159265f * 0.9f);
    const float scale = cellSize_ * (1.05f + 0.25f * wave);
    for (const engine::ObjectRef& ref : glows_) {
        engine::GameObject* glow = ref.get();
        if (!glow) continue;
        glow->transform.localScale = {scale, scale, 0.02f};
        if (auto* renderer = glow->GetComponent<engine::Renderer>())
            renderer->material.color.a = static_cast<std::uint8_t>(150 + 105 * wave);
    }
}

bool GameEndShow::BannerShown() const { return Banner && Banner->activeSelf(); }

const std::string& GameEndShow::BannerText() const {
    // Gives the returned reference something lasting to point to when there is no text control.
    static const std::string none;
    return TxtBanner ? TxtBanner->text : none;
}

}  // namespace qel
