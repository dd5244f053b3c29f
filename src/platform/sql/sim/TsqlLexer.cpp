/*
 * Turns a T-SQL batch into tokens and then into statements. Tokenize walks the text once, dropping
 * blanks and comments and recording each token's offset, raw text and normalized value.
 * SplitStatements groups those tokens and uses the offsets to cut each statement's text out of the
 * batch, so both calls need the same batch. The IsWord helpers compare against the upper-cased
 * Value, which makes keyword tests case-insensitive as long as callers pass upper-case words.
 */
#include "platform/sql/sim/TsqlLexer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/QuotedText.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimErrors.h"

#include <cctype>

namespace tarnwick::sql::sim {

namespace {

bool IsWordStart(char c)
{
    // Bytes with the high bit set count as letters, so a multi-byte UTF-8 name stays in one word.
    // '#' may start a word, while '$' is allowed only after the first character.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || (c & 0x80);
}
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$' || (c & 0x80);
}

std::size_t ReadQuoted(std::string_view text, std::size_t pos, char close, std::string& value)
{
    // Returns the position just past the closing character. An unclosed quote raises EOleException
    // with the quoted text ReadQuotedText returned.
    TQuotedText quoted = ReadQuotedText(text, pos, close);
    if (!quoted.Closed) throw EOleException(UnclosedQuoteText(quoted.Text));
    value = std::move(quoted.Text);
    return quoted.End;
}

} // namespace

bool IsWord(const TToken& token, std::string_view upperWord)
{
    return token.Kind == TTokenKind::Word && token.Value == upperWord;
}

bool IsWordIn(const TToken& token, std::initializer_list<std::string_view> upperWords)
{
    for (const std::string_view word : upperWords)
        if (IsWord(token, word)) return true;
    return false;
}

bool HasWord(const std::vector<TToken>& tokens, std::string_view upperWord)
{
    for (const auto& token : tokens)
        if (IsWord(token, upperWord)) return true;
    return false;
}

bool IsStatementKeyword(const TToken& token)
{
    return IsWordIn(token, {"SELECT", "INSERT", "UPDATE",   "DELETE",      "USE",     "PRINT",    "ALTER",
                            "SET",    "EXEC",   "EXECUTE",  "RESTORE",     "BACKUP",  "CREATE",   "DROP",
                            "BEGIN",  "COMMIT", "ROLLBACK", "RECONFIGURE", "DECLARE", "TRUNCATE", "SAVE"});
}

bool IsDataStatement(const TToken& token)
{
    return IsWordIn(token, {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER"});
}

std::vector<TToken> Tokenize(std::string_view text)
{
    std::vector<TToken> tokens;
    std::size_t pos = 0;
    bool lineStart = true;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\n' || c == '\r') {
            lineStart = true;
            ++pos;
            continue;
        }
        if (IsBlank(c)) {
            ++pos;
            continue;
        }
        // The line comment stops before its line break, so the next pass still marks the following
        // token as starting a line.
        if (text.substr(pos, 2) == "--") {
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
            continue;
        }
        if (text.substr(pos, 2) == "/*") {
            const std::size_t end = text.find("*/", pos + 2);
            if (end == std::string_view::npos) throw EOleException("Missing end comment mark '*/'.");
            pos = end + 2;
            continue;
        }
        TToken token;
        token.Offset = pos;
        token.LineStart = lineStart;
        lineStart = false;
        if (c == '\'' || ((c == 'N' || c == 'n') && pos + 1 < text.size() && text[pos + 1] == '\'')) {
            token.Kind = TTokenKind::String;
            // For N'...' reading starts at the quote after the N, so Value holds only the text
            // while Text keeps the N prefix.
            pos = ReadQuoted(text, c == '\'' ? pos : pos + 1, '\'', token.Value);
        } else if (c == '[') {
            token.Kind = TTokenKind::Name;
            pos = ReadQuoted(text, pos, ']', token.Value);
        } else if (c == '"') {
            token.Kind = TTokenKind::Name;
            pos = ReadQuoted(text, pos, '"', token.Value);
        } else if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
            // "0x" with no digits after it still makes a Binary token, with an empty Value.
            token.Kind = TTokenKind::Binary;
            pos += 2;
            while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos])))
                token.Value += text[pos++];
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && pos + 1 < text.size() &&
                    std::isdigit(static_cast<unsigned char>(text[pos + 1])))) {
            token.Kind = TTokenKind::Number;
            // Digits and dots run together with no limit on the number of dots. An e or E is taken
            // only when a digit or sign follows, and both are consumed. So "1.5e-3" is one token,
            // while in "2e" the e starts a word.
            while (pos < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[pos])) || text[pos] == '.' ||
                    ((text[pos] == 'e' || text[pos] == 'E') && pos + 1 < text.size() &&
                     (std::isdigit(static_cast<unsigned char>(text[pos + 1])) || text[pos + 1] == '-' ||
                      text[pos + 1] == '+')))) {
                if (text[pos] == 'e' || text[pos] == 'E') ++pos;
                ++pos;
            }
        } else if (c == '@') {
            token.Kind = TTokenKind::Variable;
            ++pos;
            if (pos < text.size() && text[pos] == '@') ++pos;
            while (pos < text.size() && IsWordChar(text[pos])) ++pos;
            // "@@rowcount" stays one token, and its whole text is upper-cased, at signs included,
            // to "@@ROWCOUNT".
            token.Value = UpperCase(text.substr(token.Offset, pos - token.Offset));
        } else if (IsWordStart(c)) {
            token.Kind = TTokenKind::Word;
            while (pos < text.size() && IsWordChar(text[pos])) ++pos;
            token.Value = UpperCase(text.substr(token.Offset, pos - token.Offset));
        } else if (c == '?') {
            token.Kind = TTokenKind::Marker;
            ++pos;
        } else {
            token.Kind = TTokenKind::Symbol;
            const std::string_view two = text.substr(pos, 2);
            // Only these operators are kept as pairs. Anything else, such as "==", becomes one
            // symbol per character.
            pos += (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "!<" || two == "!>")
                       ? 2
                       : 1;
            token.Value = std::string(text.substr(token.Offset, pos - token.Offset));
        }
        token.Text = std::string(text.substr(token.Offset, pos - token.Offset));
        if (token.Kind == TTokenKind::Number) token.Value = token.Text;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

namespace {

// Whether a statement keyword continues the statement under way rather than starting one.
bool Continues(const std::vector<TToken>& current, const TToken& keyword, int depth)
{
    // A keyword never continues an empty statement. Inside parentheses every keyword belongs to
    // the current statement, as a subquery's SELECT does.
    if (current.empty()) return false;
    if (depth > 0) return true;
    const TToken& first = current.front();
    const TToken& previous = current.back();
    if (keyword.Value == "SELECT") {
        if (IsWordIn(previous, {"UNION", "ALL", "EXCEPT", "INTERSECT"}) ||
            (previous.Kind == TTokenKind::Symbol && previous.Value == "("))
            return true;
        // INSERT ... SELECT stays one statement only until the INSERT has its VALUES or its own
        // SELECT. So in "INSERT t VALUES (1) SELECT 1" the SELECT starts a new statement.
        if (IsWord(first, "INSERT")) {
            return !HasWord(current, "VALUES") && !HasWord(current, "SELECT");
        }
        return false;
    }
    if (keyword.Value == "SET") {
        // UPDATE or ALTER takes one SET; a second SET starts a new statement.
        return IsWordIn(first, {"UPDATE", "ALTER"}) && !HasWord(current, "SET");
    }
    if (IsWordIn(keyword, {"DELETE", "UPDATE", "INSERT"}))
        return IsWord(previous, "ON") || IsWord(first, "CREATE");
    if (IsWordIn(keyword, {"EXEC", "EXECUTE"})) return IsWord(first, "INSERT");
    // Any other statement keyword starts a new statement, except RECONFIGURE right after WITH.
    return IsWord(keyword, "RECONFIGURE") && IsWord(previous, "WITH");
}

} // namespace

std::vector<TStatement> SplitStatements(std::string_view batch, const std::vector<TToken>& tokens)
{
    std::vector<TStatement> statements;
    TStatement current;
    int depth = 0;
    auto finish = [&](std::size_t endOffset) {
        if (current.Tokens.empty()) return;
        const std::size_t start = current.Tokens.front().Offset;
        // The text runs from the first token's offset to the end offset and is right-trimmed.
        // Comments between tokens stay in it, and the ending ";" is left out.
        current.Text = TrimRight(batch.substr(start, endOffset - start));
        statements.push_back(std::move(current));
        current = {};
        depth = 0;
    };
    for (const auto& token : tokens) {
        // ";" ends a statement at any parenthesis depth and is never kept. Runs such as ";;" add
        // no empty statements, because finish skips an empty token list.
        if (token.Kind == TTokenKind::Symbol && token.Value == ";") {
            finish(token.Offset);
            continue;
        }
        // The keyword check runs before this token's own parenthesis is counted. For example, "USE
        // db SELECT 1" splits into "USE db" and "SELECT 1".
        if (IsStatementKeyword(token) && !Continues(current.Tokens, token, depth)) finish(token.Offset);
        if (token.Kind == TTokenKind::Symbol && token.Value == "(") ++depth;
        if (token.Kind == TTokenKind::Symbol && token.Value == ")" && depth > 0) --depth;
        current.Tokens.push_back(token);
    }
    finish(batch.size());
    return statements;
}

} // namespace tarnwick::sql::sim
