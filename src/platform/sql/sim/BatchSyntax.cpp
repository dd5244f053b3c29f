/*
 * Rejects a batch before any of it runs when a token stands where the grammar allows none. Each
 * statement is checked in order. A later statement must open with a statement keyword. The
 * statements the simulator answers itself must end where their fixed form ends. A PRINT may not
 * have two operands side by side outside parentheses. The first fault raises EOleException with
 * the syntax error text of the offending token.
 */
#include "platform/sql/sim/BatchSyntax.h"

#include "platform/core/Exceptions.h"
#include "platform/sql/sim/SimErrors.h"

namespace tarnwick::sql::sim {

namespace {

bool IsOperand(const TToken& token)
{
    // Anything but a symbol or a marker counts as an operand.
    return token.Kind != TTokenKind::Symbol && token.Kind != TTokenKind::Marker;
}

bool IsSingleWordOption(const TToken& token)
{
    return IsWordIn(token, {"READ_ONLY", "READ_WRITE", "SINGLE_USER", "MULTI_USER", "RESTRICTED_USER",
                            "ONLINE", "OFFLINE"});
}

// Where the statements the simulator answers itself end: USE takes one name, ALTER
// DATABASE .. SET a one-word option and WITH NO_WAIT; tokens.size() when the rest is free.
std::size_t OwnLength(const std::vector<TToken>& tokens)
{
    // USE is the keyword and one name, so any third token is the stray one.
    if (IsWord(tokens[0], "USE")) return 2;
    // Only ALTER DATABASE with a one-word option at position 4, after the name and SET, is
    // bounded; any other statement may run on freely.
    if (!IsWord(tokens[0], "ALTER") || tokens.size() < 5 || !IsWord(tokens[1], "DATABASE") ||
        !IsSingleWordOption(tokens[4]))
        return tokens.size();
    // Example: ALTER DATABASE Sales SET READ_ONLY ends at 5 tokens; a sixth token that is not WITH
    // is the stray one.
    if (tokens.size() == 5 || !IsWord(tokens[5], "WITH")) return 5;
    // WITH takes one word more, as in WITH NO_WAIT, so the form ends at 7; WITH ROLLBACK leaves
    // the rest unbounded.
    return tokens.size() > 6 && IsWord(tokens[6], "ROLLBACK") ? tokens.size() : 7;
}

void CheckStatement(const TStatement& statement, bool first)
{
    const std::vector<TToken>& tokens = statement.Tokens;
    const TToken& head = tokens.front();
    // The first statement of a batch is exempt, and only a head that is a word is tested.
    if (!first && head.Kind == TTokenKind::Word && !IsStatementKeyword(head))
        throw EOleException(SyntaxErrorText(head.Text));
    // Example: USE Sales extra has OwnLength 2 and three tokens, so the error quotes extra.
    if (tokens.size() > OwnLength(tokens))
        throw EOleException(SyntaxErrorText(tokens[OwnLength(tokens)].Text));
    if (!IsWord(head, "PRINT")) return;
    int depth = 0;
    // Starting at 2 keeps PRINT, itself a word, from counting as the operand before tokens[1]. At
    // depth 0 each operand must follow an operator or an opening parenthesis.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const TToken& previous = tokens[i - 1];
        if (depth == 0 && IsOperand(tokens[i]) &&
            (IsOperand(previous) || (previous.Kind == TTokenKind::Symbol && previous.Value == ")")))
            throw EOleException(SyntaxErrorText(tokens[i].Text));
        if (tokens[i].Kind == TTokenKind::Symbol && tokens[i].Value == "(") ++depth;
        if (tokens[i].Kind == TTokenKind::Symbol && tokens[i].Value == ")") --depth;
    }
}

} // namespace

void CheckBatchSyntax(const std::vector<TStatement>& statements)
{
    for (std::size_t i = 0; i < statements.size(); ++i) CheckStatement(statements[i], i == 0);
}

} // namespace tarnwick::sql::sim
