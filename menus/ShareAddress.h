#pragma once
// The share addresses of the share page: each carries the game's title and its home-page
// address to one outside service, which the system's opener hands to a browser or app.
#include <string>
#include <string_view>

namespace qel {

enum class ShareService { FaceBook, GooglPlus, Twiter, WhatsApp, LinkedIn, MailTo };

// Title and home page go in as they are, without percent-encoding: both are constants of
// this program (a title without reserved characters and a plain address), and the
// receiving services expect to see them unchanged.
std::string ShareAddress(ShareService service, std::string_view title, std::string_view homePage);

}  // namespace qel
