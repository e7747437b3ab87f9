// The share addresses insert the title and the home page exactly as they are.
#include "menus/ShareAddress.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Both values hold a blank and an ampersand, which encoding would change. The %20 in the WhatsApp
// row belongs to the pattern that joins title and page; the blank inside the title stays a blank.
// LinkedIn takes the page before the title, so the order of insertion matters too.
TEST(ShareAddress, TitleAndPageGoInUnencodedEvenWithBlanksAndAmpersands) {
    const std::string title = "Q E&L", page = "https://x.example/a b&c";
    const std::pair<ShareService, std::string> cases[] = {
        {ShareService::FaceBook, "https://www.facebook.com/sharer/sharer.php?u=" + page},
        {ShareService::GooglPlus, "https://plus.google.com/share?url=" + page},
        {ShareService::Twiter, "https://twitter.com/intent/tweet?text=" + title + "&url=" + page},
        {ShareService::WhatsApp, "whatsapp://send?text=" + title + "%20" + page},
        {ShareService::LinkedIn, "https://www.linkedin.com/shareArticle?mini=true&url=" + page + "&title=" + title},
        {ShareService::MailTo, "mailto:?subject=" + title + "&body=" + page},
    };
    for (const auto& [service, expected] : cases) EXPECT_EQ(ShareAddress(service, title, page), expected);
}

}  // namespace
}  // namespace qel
