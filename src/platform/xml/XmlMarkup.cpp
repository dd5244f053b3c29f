/*
 * Finds where a node's markup ends, and where its indentation begins, by scanning the raw text of
 * a well-formed document without a parser; the XML document uses these to turn a node's start into
 * the byte range removed with it.
 */
#include "platform/xml/XmlMarkup.h"

#include <algorithm>

namespace tarnwick::xml {

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// When the terminator is missing the range runs to the end of the text.
std::size_t After(std::string_view text, std::size_t from, std::string_view terminator)
{
    const std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

// One past the ">" of the tag at begin; a ">" inside a quoted attribute value does not end it.
std::size_t TagEnd(std::string_view text, std::size_t begin)
{
    // Inside quotes every character but the matching quote is skipped; an unterminated tag ends at
    // the end of the text.
    char quote = 0;
    for (std::size_t i = begin + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

} // namespace

std::size_t MarkupEnd(std::string_view text, std::size_t begin)
{
    // depth counts start tags still open; the node ends when it falls back to zero. Example:
    // "<a><b/>x</a>" from 0: <a> opens (1), <b/> opens nothing, x is skipped, </a> closes and 12
    // is returned.
    int depth = 0;
    std::size_t pos = begin;
    while (pos < text.size()) {
        // A text run at depth 0 ends at the next "<"; inside an element text is only skipped.
        if (text[pos] != '<') {
            pos = std::min(text.find('<', pos), text.size());
            if (depth == 0) return pos;
            continue;
        }
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos = After(text, pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            pos = After(text, pos + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            pos = After(text, pos + 2, "?>");
        } else if (rest.starts_with("</")) {
            pos = TagEnd(text, pos);
            --depth;
        } else {
            pos = TagEnd(text, pos);
            // Tags ending in "/>" and declarations such as "<!DOCTYPE" open nothing.
            const bool empty = rest.starts_with("<!") || (pos >= 2 && text[pos - 2] == '/');
            if (!empty) ++depth;
        }
        if (depth <= 0) return pos;
    }
    return text.size();
}

std::size_t IndentationStart(std::string_view text, std::size_t begin)
{
    std::size_t start = begin;
    while (start > 0 && IsXmlSpace(text[start - 1])) --start;
    // Whitespace counts as indentation only when markup ends right before it. Example: in "<a>\n
    // <b/>" begin 6 gives 3; in "x  <b/>" begin 3 gives 3.
    return start > 0 && text[start - 1] == '>' ? start : begin;
}

} // namespace tarnwick::xml
