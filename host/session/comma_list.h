// The items of the launcher's comma-separated lists ("T:KEY,…", "N@T,…"),
// in order; an empty list is one empty item, so a parser can name it.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string> comma_items(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}
