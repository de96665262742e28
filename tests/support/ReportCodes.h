// Reading the program's reports back in the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovalyx::test {

// The codes in parentheses of a report row.
inline std::vector<std::int64_t> CodesOf(const std::string& row) {
    std::vector<std::int64_t> codes;
    for (std::size_t open = row.find('('); open != std::string::npos; open = row.find('(', open + 1)) {
        const std::size_t close = row.find(')', open);
        if (close == std::string::npos) break;
        codes.push_back(std::stoll(row.substr(open + 1, close - open - 1)));
    }
    return codes;
}

}  // namespace ovalyx::test
