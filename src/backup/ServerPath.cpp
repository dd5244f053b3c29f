/*
 * Handles the server's Windows paths as plain text. Components splits on every backslash and keeps
 * empty parts. ExpandServerPath drops those empty parts, which collapses repeated backslashes. It
 * then resolves "." and ".." against a stack of kept parts, and the root taken from the path's
 * prefix stays out of their reach.
 */
#include "backup/ServerPath.h"

#include <vector>

namespace tarnwick {

namespace {

bool IsDrivePrefix(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }
bool IsUncPrefix(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

std::vector<std::string> Components(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The comparison is <=, so a trailing backslash yields a final empty part and an empty text
    // yields one empty part.
    while (start <= text.size()) {
        std::size_t end = text.find('\\', start);
        if (end == std::string_view::npos) end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string ExtractServerFilePath(std::string_view path)
{
    // The search also stops at a drive colon: "C:file" gives "C:".
    const std::size_t last = path.find_last_of("\\:");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string ExpandServerPath(std::string_view path)
{
    // The root that ".." cannot climb above: "C:\", "\\server\share\" or "\" (or nothing).
    std::string root;
    // For a UNC path, the server and share are the first two kept parts, and ".." may not remove
    // them.
    std::size_t floor = 0;
    std::string_view rest = path;
    if (IsDrivePrefix(path)) {
        // The root always ends in a backslash, so "C:foo" comes out as "C:\foo".
        root = std::string(path.substr(0, 2)) + "\\";
        rest = path.substr(2);
    } else if (IsUncPrefix(path)) {
        root = "\\\\";
        rest = path.substr(2);
        floor = 2;
    } else if (!path.empty() && path[0] == '\\') {
        root = "\\";
    }
    std::vector<std::string> kept;
    for (const std::string& part : Components(rest)) {
        if (part.empty() || part == ".") continue;
        // A kept ".." is never cancelled by a later one, so the relative path "..\..\x" keeps
        // both.
        const bool climbable = kept.size() > floor && kept.back() != "..";
        if (part == ".." && climbable)
            kept.pop_back();
        else if (part != ".." || root.empty())
            kept.push_back(part);
    }
    std::string text = root;
    for (std::size_t i = 0; i < kept.size(); ++i) text += (i > 0 ? "\\" : "") + kept[i];
    const bool trailing = !path.empty() && path.back() == '\\';
    // The trailing backslash is added back only after a kept part, because the root already ends
    // in one.
    if (trailing && !kept.empty()) text += '\\';
    return text;
}

} // namespace tarnwick
