#include "connection/MatchClient.h"

#include "engine/Log.h"

namespace qel {

void MatchClient::HearFromHost(ConnectionClient& connection, const net::Message& message) {
    if (const auto* state = std::get_if<net::StateMsg>(&message)) connection.Seated(state->token);
    switch (view_.Receive(message)) {
        case MatchView::Heard::Handled:
            return;
        case MatchView::Heard::Broken:
            engine::Log("the host sent what the match cannot be: {}", view_.BrokenWhy());
            return End(PlayerScreen::Notice::HostBroken);
        case MatchView::Heard::NotMine:
            break;
    }
    if (const auto* error = std::get_if<net::ErrorMsg>(&message)) {
        engine::Log("the host refused a request: {}: {}", net::ErrorCodeName(error->code), error->message);
        if (error->code == net::ErrorCode::BadToken) connection.DropToken();  // the next try joins afresh
        if (error->code == net::ErrorCode::MatchFull && !connection.IsSeated()) {
            engine::Log("cannot join at {}:{}: the match is full", connection.Host(), connection.Port());
            End(PlayerScreen::Notice::CannotConnect);
        }
        return;
    }
    if (std::holds_alternative<net::CancelledMsg>(message)) {
        engine::Log("the host closed the match");
        End(PlayerScreen::Notice::HostGone);
    }
}

}  // namespace qel
