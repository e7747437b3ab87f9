#pragma once
// Names for the cases of parameterised suites: GoogleTest allows only letters, digits and
// underscores, and without a name generator ctest shows the raw bytes of each parameter.
#include <cctype>
#include <string>
#include <string_view>

namespace qel::test {

// Letters and digits kept, every other run of characters one underscore; "Empty" for none.
inline std::string Readable(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "Empty" : name;
}

}  // namespace qel::test
