# Who QEL is, in one place: the desktop's application id, the home page, where bugs go and
# who answers for the packages. The game's links, --help, --version, the metainfo, the menu
# entry, the manual pages and the Debian packages all take these.
set(QEL_APP_ID "games.qel.qel")             # reverse DNS of the home page's domain
set(QEL_HOMEPAGE "https://qel.games/")
set(QEL_BUG_URL "https://qel.games/bugs")
set(QEL_MAINTAINER "QEL developers <developers@qel.games>")
set(QEL_COPYRIGHT_YEARS "2026-2027")

# The Debian packages one build makes (cmake/QelPackage.cmake), as install components: the
# game, its architecture-independent pictures and sounds, and the online match server. The
# developer programs (component devtools) go into none of them.
set(QEL_PACKAGE_COMPONENTS game data server)
set(QEL_PACKAGE_NAMES qel qel-data qel-server)
