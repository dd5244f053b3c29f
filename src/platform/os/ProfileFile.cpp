/*
 * Holds an INI-layout file as a list of lines in memory: the constructor reads it through Files(),
 * reads and writes search and edit only those lines, and UpdateFile writes them all back. A
 * section is the run of lines from its header to the next header, so a key search never crosses
 * into another section. The helpers here each parse a single line.
 */
#include "platform/os/ProfileFile.h"

#include "platform/os/FileService.h"

namespace tarnwick::os {

namespace {

// The name inside a "[Section]" line, or nothing when the line is no section header.
bool SectionNameOf(std::string_view line, std::string& name)
{
    const std::string text = TrimLeft(line);
    // The last ']' closes the name, so "[ Main ]x" gives "Main".
    const std::size_t close = text.rfind(']');
    // close is at least 1 here, because text[0] is '[', so the substr below cannot underflow.
    if (text.empty() || text[0] != '[' || close == std::string::npos) return false;
    name = Trim(std::string_view(text).substr(1, close - 1));
    return true;
}

// A line with no '=' gives its whole trimmed text as the key name.
std::string KeyNameOf(std::string_view line) { return Trim(line.substr(0, line.find('='))); }

std::string ValueOf(std::string_view line)
{
    const std::size_t equals = line.find('=');
    // A key line without '=' reads as an empty value.
    if (equals == std::string_view::npos) return {};
    std::string value = Trim(line.substr(equals + 1));
    // A value in matching quotes reads without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

TProfileFile::TProfileFile(std::string path) : path_(std::move(path))
{
    // A missing file starts with no lines, so every read gives its fallback.
    if (Files().FileExists(path_)) lines_ = Files().ReadLines(path_);
}

int TProfileFile::FindSection(std::string_view section) const
{
    std::string name;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (SectionNameOf(lines_[i], name) && SameText(name, Trim(section))) return static_cast<int>(i);
    return -1;
}

int TProfileFile::FindKey(int header, std::string_view key) const
{
    std::string name;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        if (SectionNameOf(lines_[i], name)) break;
        // Blank lines are passed over; any other line counts as a key by the text before its '='.
        if (!Trim(lines_[i]).empty() && SameText(KeyNameOf(lines_[i]), Trim(key))) return static_cast<int>(i);
    }
    return -1;
}

int TProfileFile::SectionEnd(int header) const
{
    std::string name;
    // Starts just below the header, so a new key in an empty section goes right under it. For a
    // header at 2 with "a=1" at 3, a blank at 4 and "[Next]" at 5, end is 4, so a new key lands
    // after "a=1" and before the blank line.
    int end = header + 1;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        if (SectionNameOf(lines_[i], name)) break;
        if (!Trim(lines_[i]).empty()) end = static_cast<int>(i) + 1;
    }
    return end;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const
{
    const int header = FindSection(section);
    const int line = header < 0 ? -1 : FindKey(header, key);
    return line < 0 ? std::string(fallback) : ValueOf(lines_[static_cast<std::size_t>(line)]);
}

long long TProfileFile::ReadInteger(std::string_view section, std::string_view key, long long fallback) const
{
    // A missing key reads as empty text and goes through the same conversion as a present one.
    return StrToIntDef(ReadString(section, key, ""), fallback);
}

void TProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const int header = FindSection(section);
    if (header < 0) {
        // A new section goes at the very end of the file, with no blank line before it.
        lines_.push_back("[" + Trim(section) + "]");
        lines_.push_back(Trim(key) + "=" + std::string(value));
        return;
    }
    if (const int line = FindKey(header, key); line >= 0) {
        std::string& text = lines_[static_cast<std::size_t>(line)];
        // Keeps the key's existing spelling, trimmed, and replaces everything after the '='.
        text = KeyNameOf(text) + "=" + std::string(value);
        return;
    }
    lines_.insert(lines_.begin() + SectionEnd(header), Trim(key) + "=" + std::string(value));
}

void TProfileFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    WriteString(section, key, IntToStr(value));
}

void TProfileFile::UpdateFile() const { Files().WriteText(path_, LinesText(lines_)); }

} // namespace tarnwick::os
