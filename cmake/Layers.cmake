# The layers of QEL, lowest first, and the arrows between them. This table is the rule: the
# layer check (cmake/CheckLayers.cmake, run by every build and by ctest) and the README's
# layer line both come from it.
#
# qel_layer(ID "title" FILES paths... [USES layers...])
#   FILES  folders (ending in /) or single files, from the repository root; a source belongs
#          to the layer of the longest path that matches it.
#   USES   the layers whose headers its sources may include, besides its own; what those use
#          is allowed too. ALL: every layer except the tests; ANY: any file at all.
#
# A new layer: one qel_layer() line in its place in the order, and its ID in the USES of the
# layers built on it.
# The browser version (QEL_WEB) keeps the layers; each platform's own parts sit in the layer
# that owns the service, and the build compiles one of each pair: engine/PlatformDesktop.cpp
# or engine/PlatformBrowser.cpp (fonts, the frame loop, threads, stored files), net/WsServer.cpp
# and net/WsClient.cpp or net/WsBrowser.cpp (the transport), net/DnsSd.cpp or net/DnsSdOff.cpp
# (DNS-SD), connection/LocalAddresses.cpp or connection/LanServicesOff.cpp. The page itself (web/)
# holds no C++.
qel_layer(cli        "command line" FILES cli/)
qel_layer(engine     "engine"     FILES engine/)
qel_layer(state_data "state data" FILES state/Ln_GlMbr.h state/Ln_GlMbrTexts.cpp state/Ln_GlMbrLanguage.cpp
                                        state/LanguageCodes.h state/Links.h state/Links.cpp
                                        state/SharedDataStatics.h)
qel_layer(rules      "rules"      FILES rules/  USES state_data)
qel_layer(net        "net"        FILES net/    USES rules)
qel_layer(ai         "ai"         FILES ai/     USES rules)
qel_layer(session    "game session" FILES session/ USES ai net)
qel_layer(state      "state"      FILES state/  USES engine session)
qel_layer(twoplayer  "two-player" FILES twoplayer/ USES state)
qel_layer(game       "game"       FILES game/   USES twoplayer)
qel_layer(connection "connection" FILES connection/ USES game net)
qel_layer(menus      "menus"      FILES menus/  USES game)
qel_layer(scenes     "scenes"     FILES scenes/ USES menus connection)
qel_layer(app        "app"        FILES app/    USES scenes cli)
qel_layer(server     "server"     FILES server/ USES net cli)
qel_layer(examples   "examples"   FILES engine/examples/ USES engine)
qel_layer(tools      "tools"      FILES tools/  USES ALL)
qel_layer(bench      "bench"      FILES bench/  USES ALL)
qel_layer(tests      "tests"      FILES tests/  USES ANY)
