#pragma once
// Every outside address the game opens or sends, in one place. These are settings of
// the product, not of the player: the home page comes from cmake/QelIdentity.cmake, the
// project's one statement of who it is; the rest are changed here and nowhere else.
#include <string_view>

namespace qel::Links {

// The maker's home page: title buttons and the share texts.
inline constexpr std::string_view HomePage = QEL_HOMEPAGE;
// The maker's own shop page (kept for completeness; no screen opens it).
inline constexpr std::string_view ShopHome = QEL_HOMEPAGE "shop/";
// The maker's developer page in the Android app store: the settings menu's shop button.
inline constexpr std::string_view ShopGooglePlay = "https://play.google.com/store/apps/developer?id=QEL+Games";
// The maker's page in Apple's app store (kept for completeness; no screen opens it).
inline constexpr std::string_view ShopAppStore = "https://apps.apple.com/developer/qel-games/id1700000000";

// Hosts of the share endpoints on the share page; it adds the secure scheme, the path
// and the query of each service.
inline constexpr std::string_view FacebookShareHost = "www.facebook.com";
inline constexpr std::string_view GooglePlusShareHost = "plus.google.com";
inline constexpr std::string_view TwitterShareHost = "twitter.com";
inline constexpr std::string_view LinkedInShareHost = "www.linkedin.com";

}  // namespace qel::Links
