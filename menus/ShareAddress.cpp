/*
 * Picks one address pattern per service and fills in the host, page and title. The FaceBook and
 * GooglPlus patterns take only the page, so the title is dropped there.
 */
#include "menus/ShareAddress.h"

#include "state/Links.h"

#include <fmt/format.h>

namespace qel {

std::string ShareAddress(ShareService service, std::string_view title, std::string_view homePage) {
    switch (service) {
    case ShareService::FaceBook:
        return fmt::format("https://{}/sharer/sharer.php?u={}", Links::FacebookShareHost, homePage);
    case ShareService::GooglPlus:
        return fmt::format("https://{}/share?url={}", Links::GooglePlusShareHost, homePage);
    case ShareService::Twiter:
        return fmt::format("https://{}/intent/tweet?text={}&url={}", Links::TwitterShareHost, title, homePage);
    case ShareService::WhatsApp:
        // This pattern has a single text field, so title and page share it, joined by an encoded
        // space.
        return fmt::format("whatsapp://send?text={}%20{}", title, homePage);
    case ShareService::LinkedIn:
        return fmt::format("https://{}/shareArticle?mini=true&url={}&title={}", Links::LinkedInShareHost, homePage, title);
    case ShareService::MailTo:
        return fmt::format("mailto:?subject={}&body={}", title, homePage);
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}  // namespace qel
