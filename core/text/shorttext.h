#pragma once
// Text from outside the program may be of any length: whoever answers in eBay's place can send megabytes where
// eBay sends a line. What is kept of it is cut first, so that nothing after (matching, drawing, the log) pays for
// a hostile length.
#include <cstddef>
#include <string>
#include <string_view>

// The UTF-8 text as it is when it has at most `most` characters; else its first `most` characters and "…". Cut
// between characters (code points), never inside one; the work stops at the cut, however long the text.
std::string shortened(std::string_view text, std::size_t most);
