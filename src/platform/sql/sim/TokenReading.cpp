/*
 * Reads names, procedure arguments, a DISK path and a count of parameter markers out of Tokenize's
 * tokens.
 */
#include "platform/sql/sim/TokenReading.h"

#include "platform/core/Exceptions.h"
#include "platform/sql/sim/SimErrors.h"

namespace tarnwick::sql::sim {

// Bracketed or quoted names give their unquoted Value. Other tokens give Text, so words keep the
// case they were written in rather than the upper-cased Value.
std::string NameOf(const TToken& token) { return token.Kind == TTokenKind::Name ? token.Value : token.Text; }

std::vector<std::string> ReadDottedName(const std::vector<TToken>& tokens, std::size_t& i)
{
    std::vector<std::string> parts;
    while (i < tokens.size()) {
        const TToken& token = tokens[i];
        if (token.Kind == TTokenKind::Word || token.Kind == TTokenKind::Name) {
            parts.push_back(NameOf(token));
            ++i;
        } else {
            // A token that is not a name becomes an empty part and is not consumed. So "db..t"
            // yields {"db", "", "t"}, and "a.+" yields {"a", ""} because no dot follows the "+".
            parts.emplace_back();
        }
        if (i < tokens.size() && tokens[i].Kind == TTokenKind::Symbol && tokens[i].Value == ".") {
            ++i;
            continue;
        }
        break;
    }
    return parts;
}

std::vector<std::string> ReadArguments(const std::vector<TToken>& tokens, std::size_t i)
{
    std::vector<std::string> arguments;
    std::string current;
    bool any = false;
    for (; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (token.Kind == TTokenKind::Symbol && token.Value == ",") {
            arguments.push_back(current);
            current.clear();
            any = false;
            continue;
        }
        // An "@name =" pair is skipped as two tokens, leaving only the value: "@db = 'x', 5"
        // yields {"x", "5"}.
        if (token.Kind == TTokenKind::Variable && i + 1 < tokens.size() && tokens[i + 1].Value == "=") {
            ++i;
            continue;
        }
        current += token.Kind == TTokenKind::String ? token.Value : NameOf(token);
        any = true;
    }
    // With no tokens the list is empty, but a trailing comma keeps a last empty argument: "a,"
    // yields {"a", ""}.
    if (any || !arguments.empty()) arguments.push_back(current);
    return arguments;
}

std::string StringAfterDisk(const std::vector<TToken>& tokens, std::size_t from)
{
    for (std::size_t i = from; i + 2 < tokens.size(); ++i)
        if (IsWord(tokens[i], "DISK") && tokens[i + 1].Value == "=") return tokens[i + 2].Value;
    throw EOleException(SyntaxErrorText(tokens.back().Text));
}

int CountMarkers(const std::vector<TToken>& tokens, std::size_t from)
{
    int count = 0;
    for (std::size_t i = from; i < tokens.size(); ++i) count += tokens[i].Kind == TTokenKind::Marker;
    return count;
}

} // namespace tarnwick::sql::sim
