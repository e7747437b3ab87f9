// The shared statics that carry the outside addresses.
#include "state/Links.h"

#include "state/Ln_GlMbr.h"

namespace qel {

const std::string Ln_GlMbr::UrlHome{Links::HomePage};
const std::string Ln_GlMbr::UrlShopHome{Links::ShopHome};
const std::string Ln_GlMbr::UrlShopGooglPlay{Links::ShopGooglePlay};
const std::string Ln_GlMbr::UrlShopAppStore{Links::ShopAppStore};

}  // namespace qel
