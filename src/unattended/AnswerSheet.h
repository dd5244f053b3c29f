#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::unattended {

// The answers of an unattended run, one a line, taken in the order the questions come. The
// lines are UTF-8; a CR before the line break and a byte order mark at the start (a file
// written on Windows) are no part of them.
class TAnswerSheet {
public:
    struct TAnswer {
        int Line = 0; // from 1
        std::string Text;
    };

    // No answers: every question gets its safest choice.
    TAnswerSheet() = default;
    explicit TAnswerSheet(std::string_view text);
    // EInOutError naming the file when it cannot be read.
    static TAnswerSheet FromFile(const std::filesystem::path& file);

    // The next answer, or nothing when none is left.
    std::optional<TAnswer> Next();
    // Stops the sheet: the answers still on it are not used.
    void Close() { closed_ = true; }

    // The lines no question took (after a Close, those too).
    std::size_t Unused() const { return lines_.size() - next_; }
    // The line the next answer would come from.
    int NextLine() const { return static_cast<int>(next_) + 1; }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool closed_ = false;
};

} // namespace tarnwick::unattended
