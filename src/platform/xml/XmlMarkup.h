#pragma once

#include <cstddef>
#include <string_view>

// Where a node's markup lies in the text of a well-formed document.
namespace tarnwick::xml {

// The end (one past the last byte) of the node whose markup starts at begin: an element
// with its content and end tag, a comment, CDATA section, processing instruction, or a run
// of text up to the next markup.
std::size_t MarkupEnd(std::string_view text, std::size_t begin);

// Where the whitespace that stands alone between the previous markup and begin starts
// (an element's indentation and line break); begin itself when text comes before it.
std::size_t IndentationStart(std::string_view text, std::size_t begin);

} // namespace tarnwick::xml
