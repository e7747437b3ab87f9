#include "scenes/NetPlayer.h"

#include "engine/UI.h"
#include "twoplayer/LNNetMan.h"
#include "connection/LnNetConnection.h"
#include "scenes/TwoPlayerMenu.h"
#include "state/Ln_GlMbr.h"

namespace qel {

void BuildNetPlayer() {
    // The connection layer outlives this menu: the match goes on in the play screen.
    LnNetConnection::Ensure();
    auto [canvas, c] = twoplayer::BuildCommon();

    twoplayer::MakeTitledField(*canvas, *c, "FieldHostName", "TitleHostName", 240, &LNNetMan::FieldHostName,
                               &LNNetMan::TitleHostName);

    // Shown while hosting, in the place of the address field it replaces; a connection
    // layer completes it with the address the opponent must use.
    c->TextHostInfo = &twoplayer::MakeLabel(*canvas, "TextHostInfo", {540, 240}, {1000, 150},
                                            Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_HOSTINFO), 42);

    twoplayer::MakeArrowButtons(*canvas, *c, 420, "NetHost", "NetClient");
}

}  // namespace qel
