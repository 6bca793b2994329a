#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `text` with "%1" replaced by the first of `values`, "%2" by the second and
// so on up to "%9"; a marker without a value stays as it is. Inline, so that
// the lowest pieces may fill texts in with no library.
inline std::string FillIn(std::string_view text, const std::vector<std::string>& values) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < values.size()) {
                filled += values[index];
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}
