/*
 * Checks a script's text for things its author most likely did not mean, and returns them as
 * TLintNote findings with line numbers counted from 1. LintBatchSeparators looks at whole lines
 * for variants of GO. LintBracketedWords walks each line's strings and comments with one
 * TTextPieces object, whose state carries over from line to line. It judges each bracketed word
 * against the directive tokens by exact match, by letter case and by EditDistance. LintPrompts
 * matches each prompt's placeholder against the scanned script text. None of these changes the
 * script.
 */
#include "app/ScriptLint.h"

#include "app/ScriptDirectives.h"

#include <algorithm>
#include <optional>

namespace tarnwick {

namespace {

constexpr std::size_t LongestBracketedWord = 40;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// GO in any letter case, with blanks around it, a count after a blank, or a semicolon.
bool LooksLikeBatchSeparator(std::string_view line)
{
    // Examples: "go" and "GO 5;" pass. "GOTO" fails because what follows GO does not start with a
    // blank, and "GO x" fails because x is not a count. Only one trailing semicolon is dropped.
    const std::string text = Trim(line);
    if (text.size() < 2 || UpperCase(text.substr(0, 2)) != "GO") return false;
    std::string rest = text.substr(2);
    if (!rest.empty() && rest.back() == ';') rest = TrimRight(rest.substr(0, rest.size() - 1));
    if (rest.empty()) return true;
    return IsBlank(rest.front()) && IsDigits(Trim(rest));
}

// A piece of a line that is text rather than SQL: a string's contents or a comment.
struct TTextPiece {
    std::size_t Start = 0;
    std::string_view Text;
};

// Walks the script's lines for the pieces of text in them, keeping track of strings and
// block comments that run on over lines. Bracketed and double-quoted names are SQL.
class TTextPieces {
public:
    // The same object must be called on the lines in order, because an unclosed string or block
    // comment at the end of one line makes the start of the next line text.
    std::vector<TTextPiece> Of(std::string_view line)
    {
        std::vector<TTextPiece> pieces;
        std::size_t i = 0;
        while (i < line.size()) {
            if (inString_ || inComment_) {
                const std::size_t end = inString_ ? StringEnd(line, i) : line.find("*/", i);
                const std::size_t stop = end == std::string_view::npos ? line.size() : end;
                pieces.push_back({i, line.substr(i, stop - i)});
                if (end == std::string_view::npos) break;
                i = end + (inString_ ? 1 : 2);
                inString_ = inComment_ = false;
            } else if (line[i] == '\'') {
                inString_ = true;
                ++i;
            } else if (line.substr(i, 2) == "/*") {
                inComment_ = true;
                i += 2;
            } else if (line.substr(i, 2) == "--") {
                // A line comment takes the rest of the line, starting after the two dashes, so
                // Start points at the comment text itself.
                pieces.push_back({i + 2, line.substr(i + 2)});
                break;
            } else if (line[i] == '[' || line[i] == '"') {
                // A bracketed or double-quoted name is skipped to its closing mark, or to the end
                // of the line when unclosed, so names in the SQL such as [dbo] are never judged.
                const std::size_t end = line.find(line[i] == '[' ? ']' : '"', i + 1);
                i = end == std::string_view::npos ? line.size() : end + 1;
            } else {
                ++i;
            }
        }
        return pieces;
    }

private:
    // The closing quote of a string, passing doubled quotes.
    static std::size_t StringEnd(std::string_view line, std::size_t from)
    {
        // Example: in "a''b'" the quote at index 1 is doubled, so the search resumes at 3 and
        // returns 4. A doubled quote at the very end of a line leaves the string open.
        for (std::size_t at = line.find('\'', from); at != std::string_view::npos;
             at = line.find('\'', at + 2))
            if (at + 1 >= line.size() || line[at + 1] != '\'') return at;
        return std::string_view::npos;
    }

    // At most one of these is set, and both are cleared when the piece they opened closes.
    bool inString_ = false;
    bool inComment_ = false;
};

bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ' ';
}

// "[NOBACKUP]" of "[NOBACKUP]", "[RESTRICTED-VERSIONS]" of "[RESTRICTED-VERSIONS]=".
std::string_view BracketedPartOf(std::string_view directive)
{
    return directive.substr(0, directive.find(']') + 1);
}

// Two or fewer characters off counts as a slip for words long enough to hold two; shorter
// ones allow one.
int SlipsAllowed(std::string_view word) { return word.size() - 2 > 5 ? 2 : 1; }

// Holds the closest directive found so far and its edit distance.
struct TNearest {
    std::string_view Directive;
    int Distance = 0;
};

std::optional<TNearest> NearestDirective(std::string_view word,
                                         const std::vector<std::string_view>& directives)
{
    std::optional<TNearest> nearest;
    for (const std::string_view directive : directives) {
        // Only the word is upper-cased and the directive part is used as written, so letter case
        // costs nothing against the capitalised tokens. Only the bracketed part is measured, so
        // "[RESTRICTED-VERSIONS]" is compared without its "=".
        const int distance = EditDistance(UpperCase(word), BracketedPartOf(directive));
        // Strictly less keeps the earlier directive in list order on a tie.
        if (!nearest || distance < nearest->Distance) nearest = TNearest{directive, distance};
    }
    return nearest;
}

std::optional<TLintNote> JudgeBracketedWord(std::string_view line, std::size_t at, std::string_view word,
                                            const std::vector<std::string_view>& directives)
{
    // [VERSION] is accepted in any letter case, matching the way it is replaced.
    if (SameText(word, VersionToken)) return std::nullopt;
    for (const std::string_view directive : directives) {
        const std::string_view bracketed = BracketedPartOf(directive);
        if (word == bracketed) {
            // An exact match is a real directive when the token has no "=" part, or when the line
            // carries the full token, "=" included, at this word's position.
            if (directive.size() == bracketed.size() || line.substr(at).starts_with(directive))
                return std::nullopt;
            return TLintNote{true, 0,
                             Quoted(word) + " is the directive " + std::string(directive) +
                                 " only with \"=\" right after it: the scan passes it by."};
        }
        // The same letters in another case are not taken for the directive: the scan's find is
        // case-sensitive.
        if (SameText(word, bracketed))
            return TLintNote{true, 0,
                             Quoted(word) + " is not the directive " + std::string(directive) +
                                 ": the scan reads directives in capitals only and passes it by."};
    }
    // Two slips are allowed when the inside has six or more characters, otherwise one. Example:
    // "[NOBACKUPS]" has nine characters inside and lies 1 from "[NOBACKUP]", so it is warned.
    // "[DESCR]" has five inside and lies 1 from "[DESC]", so it is warned too.
    if (const auto nearest = NearestDirective(word, directives);
        nearest && nearest->Distance <= SlipsAllowed(word))
        return TLintNote{true, 0,
                         Quoted(word) + " looks like the directive " + std::string(nearest->Directive) +
                             " but is not one: the scan passes it by."};
    // Everything else becomes information rather than a warning.
    return TLintNote{false, 0, Quoted(word) + " is no directive: the scan passes it by."};
}

} // namespace

std::vector<TLintNote> LintBatchSeparators(const TStringList& lines, TScriptSending sending)
{
    std::vector<TLintNote> notes;
    // A script that is not sent has no batches to judge.
    if (sending == TScriptSending::NotSent) return notes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!LooksLikeBatchSeparator(line)) continue;
        const int number = static_cast<int>(i) + 1;
        // Export and whole-script sending warn on every GO-like line, an exact "GO" included.
        // Per-dataset sending warns only on lines that differ from exactly "GO", so a leading
        // blank is enough to be warned.
        if (sending != TScriptSending::PerDataset)
            notes.push_back({true, number,
                             Quoted(line) +
                                 " is sent to the server: the script goes as one batch, in which GO "
                                 "separates nothing."});
        else if (line != "GO")
            notes.push_back({true, number,
                             Quoted(line) +
                                 " is not a batch separator (only a line that is exactly GO is): it "
                                 "is sent to the server inside its batch."});
    }
    return notes;
}

std::vector<TLintNote> LintBracketedWords(const TStringList& lines,
                                          const std::vector<std::string_view>& extraDirectives)
{
    // The list holds the scan's tokens, then the extra ones, then [VERSION]. This order decides
    // ties in NearestDirective and which directive JudgeBracketedWord names first.
    std::vector<std::string_view> directives(ScanDirectiveTokens.begin(), ScanDirectiveTokens.end());
    directives.insert(directives.end(), extraDirectives.begin(), extraDirectives.end());
    directives.push_back(VersionToken);
    std::vector<TLintNote> notes;
    // A single piece walker serves all the lines, so strings and comments can run on from one line
    // to the next.
    TTextPieces pieces;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        for (const TTextPiece& piece : pieces.Of(line)) {
            // Each '[' starts a candidate, even one inside an earlier candidate. In "[a[NOBACKUP]"
            // the first candidate fails the character test, and the second, "[NOBACKUP]", is
            // judged.
            for (std::size_t open = piece.Text.find('['); open != std::string_view::npos;
                 open = piece.Text.find('[', open + 1)) {
                const std::size_t close = piece.Text.find(']', open);
                if (close == std::string_view::npos) break;
                const std::string_view word = piece.Text.substr(open, close - open + 1);
                const std::string_view inner = word.substr(1, word.size() - 2);
                // Skipped: an empty inside, more than 40 characters inside, any character other
                // than a letter, digit, '_', '-' or space, or no letter at all, as in "[1]".
                if (inner.empty() || inner.size() > LongestBracketedWord ||
                    !std::all_of(inner.begin(), inner.end(), IsWordCharacter) ||
                    std::none_of(inner.begin(), inner.end(),
                                 [](char c) { return UpperChar(c) != LowerChar(c); }))
                    continue;
                // piece.Start + open turns the position in the piece into a position in the line,
                // which JudgeBracketedWord needs in order to see whether "=" follows.
                if (auto note = JudgeBracketedWord(line, piece.Start + open, word, directives)) {
                    // The line number is set here because JudgeBracketedWord leaves it at 0.
                    note->Line = static_cast<int>(i) + 1;
                    notes.push_back(std::move(*note));
                }
            }
        }
    }
    return notes;
}

std::vector<TLintNote> LintPrompts(const std::vector<TPrompt>& prompts, const TStringList& scannedLines,
                                   const TStringList& originalLines)
{
    std::vector<int> promptLines;
    // The i-th prompt is given the number of the i-th line holding [PROMPT] in capitals. Prompts
    // beyond those lines get 0.
    for (std::size_t i = 0; i < originalLines.size(); ++i)
        if (originalLines[i].find(PromptDirective) != std::string::npos)
            promptLines.push_back(static_cast<int>(i) + 1);
    const std::string script = LinesText(scannedLines);
    std::vector<TLintNote> notes;
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        const TPrompt& prompt = prompts[i];
        // A prompt with an empty placeholder is always reported.
        if (!prompt.Placeholder.empty() && FindText(script, prompt.Placeholder) != std::string::npos)
            continue;
        notes.push_back({true, i < promptLines.size() ? promptLines[i] : 0,
                         "The placeholder " + Quoted(prompt.Placeholder) + " of the prompt " +
                             Quoted(prompt.InputCaption) +
                             " does not occur in the script: its answer replaces nothing."});
    }
    return notes;
}

int EditDistance(std::string_view a, std::string_view b)
{
    // Optimal string alignment: three rows of the table are enough.
    std::vector<int> previous2(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    // Row 0: turning an empty prefix of a into the first j characters of b takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap of two neighbours costs one, taken from the row two back, so "[NOBAKCUP]" and
            // "[NOBACKUP]" are 1 apart rather than 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], previous2[j - 2] + 1);
        }
        // After the swaps, previous holds the row just built, so the answer is read from it. When
        // a is empty, previous is still row 0, giving the length of b.
        previous2.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

} // namespace tarnwick
