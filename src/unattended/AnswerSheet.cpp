/*
 * Splits an answers text into lines once and hands them out one at a time. FromFile reads the
 * whole file as bytes and builds the sheet from it, and Next walks the lines until they run out or
 * Close is called.
 */
#include "unattended/AnswerSheet.h"

#include "platform/core/Exceptions.h"

#include <fstream>
#include <iterator>

namespace tarnwick::unattended {

namespace {

// What Windows editors put before UTF-8 text.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

TAnswerSheet::TAnswerSheet(std::string_view text)
{
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    std::size_t start = 0;
    while (start < text.size()) {
        // A final line break adds no empty line: "a\r\n\r\nb\n" gives "a", "" and "b".
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        start = end + 1;
    }
}

TAnswerSheet TAnswerSheet::FromFile(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload keeps a failing status check from throwing, and the open below then
    // reports the problem.
    if (std::filesystem::is_directory(file, error))
        throw EInOutError("The answers file " + file.string() + " is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EInOutError("Cannot open the answers file " + file.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error counts here; reaching the end of the file is not treated as a failure.
    if (in.bad()) throw EInOutError("Cannot read the answers file " + file.string());
    return TAnswerSheet(text);
}

std::optional<TAnswerSheet::TAnswer> TAnswerSheet::Next()
{
    // After Close no line is handed out, although Unused still counts the lines left.
    if (closed_ || next_ >= lines_.size()) return std::nullopt;
    TAnswer answer{NextLine(), lines_[next_]};
    ++next_;
    return answer;
}

} // namespace tarnwick::unattended
