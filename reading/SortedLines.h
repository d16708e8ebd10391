#pragma once
// A look-up in a text file whose lines are sorted by a key, as dictionary files are kept
// for a binary search (Festival's compiled lexicons, SKK's entries without okurigana):
// the file is searched in place, never indexed, so opening it costs nothing. Each step
// looks at most kLineSearch bytes for the next line and the final scan at most
// kScanLines lines, so a file that is not sorted, or has no line ends, only misses
// words; it never makes a look-up slow.
#include <cstddef>
#include <optional>
#include <string_view>

namespace sorted_lines {

constexpr size_t kLineSearch = 4096;
constexpr int kScanLines = 256;

// The line (without its line end) of text[begin, end) that starts at start.
inline std::string_view LineAt(std::string_view text, size_t start, size_t end) {
    const std::string_view rest = text.substr(start, end - start);
    return rest.substr(0, rest.find('\n'));
}

// The first line of text[begin, end) whose key equals word. keyOf(line) gives a line's
// key (std::optional<std::string_view>, nothing for a line that is no entry); less orders
// keys as the file is sorted.
template <typename KeyOf, typename Less>
std::optional<std::string_view> Find(std::string_view text, size_t begin, size_t end,
                                     std::string_view word, KeyOf keyOf, Less less) {
    end = std::min(end, text.size());
    if (begin >= end) return std::nullopt;
    size_t lo = begin, hi = end;  // lo: a line start, every key before it less than word
    while (hi - lo > kLineSearch) {
        const size_t mid = lo + (hi - lo) / 2;
        const size_t limit = std::min(hi, mid + kLineSearch);
        const size_t newline = text.substr(0, limit).find('\n', mid);
        if (newline == std::string_view::npos || newline + 1 >= hi) {
            hi = mid;
            continue;
        }
        const size_t start = newline + 1;
        const std::optional<std::string_view> key = keyOf(LineAt(text, start, end));
        if (!key || less(*key, word))
            lo = start;
        else
            hi = mid;
    }
    size_t p = lo;
    for (int lines = 0; p < end && lines < kScanLines; ++lines) {
        const std::string_view line = LineAt(text, p, end);
        if (const std::optional<std::string_view> key = keyOf(line); key && !less(*key, word))
            return less(word, *key) ? std::nullopt : std::optional<std::string_view>(line);
        p += line.size() + 1;
    }
    return std::nullopt;
}

}  // namespace sorted_lines
