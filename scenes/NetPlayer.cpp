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

    const auto address = twoplayer::MakeTitledField(*canvas, "FieldHostName", "TitleHostName", 240);
    c->FieldHostName = address.field;
    c->TitleHostName = address.title;

    // Shown while hosting, in the place of the address field it replaces; a connection
    // layer completes it with the address the opponent must use.
    c->TextHostInfo = &twoplayer::MakeLabel(*canvas, "TextHostInfo", {540, 240}, {1000, 150},
                                            Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_HOSTINFO), 42);

    const auto host = twoplayer::MakeArrowButton(*canvas, "BtnNetHost", "BtnIconNetHost", "TextNetHost", {285, 420},
                                                 [c] { c->onButtonStartHost(); });
    c->BtnNetHost = host.button;
    c->BtnIconNetHost = host.icon;
    c->TextNetHost = host.label;

    const auto client = twoplayer::MakeArrowButton(*canvas, "BtnNetClient", "BtnIconNetClient", "TextNetClient",
                                                   {795, 420}, [c] { c->onButtonStartClient(); });
    c->BtnNetClient = client.button;
    c->BtnIconNetClient = client.icon;
    c->TextNetClient = client.label;
}

}  // namespace qel
