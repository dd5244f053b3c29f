/*
 * Reads and writes registry export text to and from an in-memory tree of keys under one root.
 * Parse reads the lines once: it checks the header, turns each "[path]" line into a key through
 * Ensure, and stores each value line as a String, DWord or Other value through SetValue. Any
 * TParseError raised on the way becomes an ERegistryException that names the source and the line.
 * Text writes the tree back depth first with CR LF line ends. Key and value names match without
 * regard to case, and the depth limit and the ban on line breaks hold both for parsing and for
 * direct edits.
 */
#include "platform/os/RegistryHive.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::os {

namespace {

// Either header is accepted on reading; Text always writes this one.
constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view OldHeader = "REGEDIT4";
// The Windows registry's own limit. Every key of the export names its whole path, so the
// text of a deeper tree would grow with the square of its depth.
constexpr std::size_t MaxKeyDepth = 512;

// Raised by the parsing helpers and caught only in Parse, which adds the line number.
struct TParseError {};

// Puts a backslash before each backslash and quote, so a"b becomes a\"b.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Reads a double-quoted, backslash-escaped text at pos, leaving pos after its closing quote.
std::string ReadQuoted(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"') throw TParseError{};
    std::string text;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        if (c == '\\') {
            if (++pos >= line.size()) break;
            c = line[pos];
        }
        text += c;
    }
    // Reached when the line ends before a closing quote, or right after a backslash.
    throw TParseError{};
}

std::uint32_t ReadDWord(std::string_view digits)
{
    // At most 8 hex digits, so the number cannot overflow: "ffffffff" gives 4294967295.
    if (digits.empty() || digits.size() > 8) throw TParseError{};
    std::uint32_t number = 0;
    for (char c : digits) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) throw TParseError{};
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

std::string DWordText(std::uint32_t number)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(8, '0');
    // Fills from the right, one hex digit per nibble: 255 gives "000000ff".
    for (int i = 7; i >= 0; --i, number >>= 4) text[static_cast<std::size_t>(i)] = digits[number & 15];
    return "dword:" + text;
}

std::string ValueText(const TRegistryValue& value)
{
    switch (value.Kind) {
    case TRegistryValueKind::String:
        return "\"" + Escape(value.Text) + "\"";
    case TRegistryValueKind::DWord:
        return DWordText(value.Number);
    case TRegistryValueKind::Other:
        break;
    }
    // An Other value is written back exactly as read, with its type prefix and continuation lines.
    return value.Text;
}

// path holds the key's own path; each subkey extends it in place and gives it back.
void AppendKey(const TRegistryHive::TKey& key, std::string& path, bool top, std::string& text)
{
    // The root key writes a header only when it has values, while every subkey writes one even
    // when empty, so empty keys survive a round trip.
    if (!top || !key.Values.empty()) {
        text += "[" + path + "]\r\n";
        for (const auto& value : key.Values)
            text += (value.Name.empty() ? std::string("@") : "\"" + Escape(value.Name) + "\"") + "=" +
                    ValueText(value.Value) + "\r\n";
        text += "\r\n";
    }
    const std::size_t length = path.size();
    for (const auto& sub : key.SubKeys) {
        // Extends the path to the subkey's full path, as each header names it, then cuts it back
        // for the next sibling.
        path += "\\" + sub->Name;
        AppendKey(*sub, path, false, text);
        path.resize(length);
    }
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

using TKey = TRegistryHive::TKey;

TKey* FindSubKey(TKey& key, std::string_view name)
{
    auto found = std::find_if(key.SubKeys.begin(), key.SubKeys.end(),
                              [&](const auto& sub) { return SameText(sub->Name, name); });
    return found == key.SubKeys.end() ? nullptr : found->get();
}

} // namespace

TStringList SplitKeyPath(std::string_view path)
{
    TStringList parts;
    std::size_t start = 0;
    // The <= lets the last part be taken. For "A\B": "A" at 0..1, "B" at 2..3, then start 4 ends
    // the loop. Empty parts are skipped, so "\A\\B\" also gives A and B.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

TRegistryHive::TRegistryHive(TRegistryRoot root) : root_(root) {}

TRegistryHive TRegistryHive::Parse(TRegistryRoot root, std::string_view text, std::string_view source)
{
    TRegistryHive hive(root);
    const std::string rootName = RootName(root);
    TStringList lines = SplitLines(text);
    TKey* current = nullptr;
    bool headerSeen = false;
    std::size_t i = 0;
    try {
        for (; i < lines.size(); ++i) {
            std::string line = TrimRight(lines[i]);
            if (Trim(line).empty() || line[0] == ';') continue;
            if (!headerSeen) {
                // The first line that is not blank and not a comment must be a header.
                if (line != Header && line != OldHeader) throw TParseError{};
                headerSeen = true;
            } else if (line[0] == '[') {
                if (line.back() != ']') throw TParseError{};
                std::string_view path = std::string_view(line).substr(1, line.size() - 2);
                // The path must be the root's name, ignoring case, followed by nothing or a
                // backslash; with root R, "R\Soft" passes but "RX\Soft" fails.
                if (!StartsText(rootName, path) ||
                    (path.size() > rootName.size() && path[rootName.size()] != '\\'))
                    throw TParseError{};
                path.remove_prefix(rootName.size());
                if (SplitKeyPath(path).size() > MaxKeyDepth) throw TParseError{};
                // "[R]" alone leaves an empty path, and values then go on the root key.
                current = &hive.Ensure(path);
            } else {
                if (!current) throw TParseError{};
                std::size_t pos = 0;
                // '@' marks the unnamed value, and the comma expression steps past it; otherwise
                // the name must be quoted.
                std::string name = line[0] == '@' ? (++pos, std::string()) : ReadQuoted(line, pos);
                if (pos >= line.size() || line[pos] != '=') throw TParseError{};
                std::string_view data = std::string_view(line).substr(pos + 1);
                TRegistryValue value;
                if (!data.empty() && data[0] == '"') {
                    std::size_t at = pos + 1;
                    value = TRegistryValue::String(ReadQuoted(line, at));
                    // Nothing may follow the closing quote; trailing blanks were already trimmed.
                    if (at != line.size()) throw TParseError{};
                } else if (StartsText("dword:", data)) {
                    // The prefix matches without regard to case, and 6 is the length of "dword:".
                    value = TRegistryValue::DWord(ReadDWord(data.substr(6)));
                } else {
                    value = {TRegistryValueKind::Other, std::string(data), 0};
                    // Binary and other kinds go on over lines ending in a backslash; one that
                    // ends the file has lost its rest.
                    while (!value.Text.empty() && value.Text.back() == '\\') {
                        if (i + 1 == lines.size()) throw TParseError{};
                        value.Text += "\r\n" + TrimRight(lines[++i]);
                    }
                }
                // A value named twice in one file keeps the later data.
                SetValue(*current, name, value);
            }
        }
        if (!headerSeen && !lines.empty()) throw TParseError{};
    } catch (const TParseError&) {
        throw ERegistryException(Format("The registry file \"%s\" is not valid at line %d",
                                        {source, static_cast<long long>(i + 1)}));
    }
    return hive;
}

std::string TRegistryHive::Text() const
{
    // Always the newer header, followed by one blank line.
    std::string text = std::string(Header) + "\r\n\r\n";
    std::string path = RootName(root_);
    AppendKey(top_, path, true, text);
    return text;
}

TRegistryHive::TKey* TRegistryHive::Find(std::string_view path)
{
    TKey* key = &top_;
    // An empty path finds the root key.
    for (const std::string& part : SplitKeyPath(path))
        if (!(key = FindSubKey(*key, part))) return nullptr;
    return key;
}

TRegistryHive::TKey& TRegistryHive::Ensure(std::string_view path)
{
    const TStringList parts = SplitKeyPath(path);
    // The header line of a key with a line break in its name could not be written back on one
    // line.
    if (parts.size() > MaxKeyDepth || std::any_of(parts.begin(), parts.end(), HasLineBreak))
        throw ERegistryException(Format("Failed to create key %s", {path}));
    TKey* key = &top_;
    for (const std::string& part : parts) {
        TKey* sub = FindSubKey(*key, part);
        if (!sub) {
            // New subkeys go at the end, so Text lists them in the order they were made; the name
            // keeps the spelling first given.
            key->SubKeys.push_back(std::make_unique<TKey>());
            sub = key->SubKeys.back().get();
            sub->Name = part;
        }
        key = sub;
    }
    return *key;
}

bool TRegistryHive::Remove(std::string_view path)
{
    TStringList parts = SplitKeyPath(path);
    // An empty path names the root, which cannot be removed.
    if (parts.empty()) return false;
    TKey* parent = &top_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if (!(parent = FindSubKey(*parent, parts[i]))) return false;
    const std::string& last = parts.back();
    auto found = std::find_if(parent->SubKeys.begin(), parent->SubKeys.end(),
                              [&](const auto& sub) { return SameText(sub->Name, last); });
    if (found == parent->SubKeys.end()) return false;
    // Erasing the unique_ptr frees the whole subtree, so a TKey pointer into it no longer points
    // to a live key.
    parent->SubKeys.erase(found);
    return true;
}

TRegistryHive::TNamedValue* TRegistryHive::FindValue(TKey& key, std::string_view name)
{
    auto found = std::find_if(key.Values.begin(), key.Values.end(),
                              [&](const TNamedValue& value) { return SameText(value.Name, name); });
    return found == key.Values.end() ? nullptr : &*found;
}

void TRegistryHive::SetValue(TKey& key, std::string_view name, const TRegistryValue& value)
{
    // A line break cannot be written in the export's one-line text form.
    if (HasLineBreak(name) || (value.Kind == TRegistryValueKind::String && HasLineBreak(value.Text)))
        throw ERegistryException(Format("Failed to set data for '%s'", {name}));
    if (TNamedValue* existing = FindValue(key, name)) {
        // Only the data changes; the stored name keeps its first spelling.
        existing->Value = value;
    } else {
        key.Values.push_back({std::string(name), value});
    }
}

std::optional<std::string> ExpandableStringText(const TRegistryValue& value)
{
    constexpr std::string_view prefix = "hex(2):";
    // Only Other values that start with "hex(2):" are decoded; any other value gives nothing.
    if (value.Kind != TRegistryValueKind::Other || !StartsText(prefix, value.Text)) return std::nullopt;
    std::u16string text;
    int byteIndex = 0;
    char16_t unit = 0;
    std::string_view data = std::string_view(value.Text).substr(prefix.size());
    for (std::size_t at = 0; at < data.size();) {
        const char c = data[at];
        // Commas, the backslashes and line breaks of continuation lines, and blanks are passed
        // over.
        if (c == ',' || c == '\\' || IsBlank(c)) {
            ++at;
            continue;
        }
        // Digits must come in pairs; a lone or non-hex character gives nothing.
        if (at + 2 > data.size() || !std::isxdigit(static_cast<unsigned char>(c)) ||
            !std::isxdigit(static_cast<unsigned char>(data[at + 1])))
            return std::nullopt;
        const auto byte = static_cast<char16_t>(std::stoi(std::string(data.substr(at, 2)), nullptr, 16));
        at += 2;
        // Little-endian UTF-16: the first byte is the low half, so "41,00" gives u'A'. A lone byte
        // left at the end never makes a unit and is dropped.
        unit = byteIndex == 0 ? byte : static_cast<char16_t>(unit | (byte << 8));
        if (++byteIndex == 2) {
            text += unit;
            byteIndex = 0;
        }
    }
    // The stored text ends in a NUL character.
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    return AnsiFromUtf16(text);
}

} // namespace tarnwick::os
