/*
 * Rewrites parameterized calls into forms the simulator can run. BindNamedParameters maps each
 * supplied value to a declaration slot, using DeclaredNames to read the declaration list. It then
 * walks the statement's tokens, replacing each use of a declared name with "?" and appending that
 * slot's value, so the parameter list follows the order of use. ProcedureCallText turns a
 * procedure call into an EXEC batch. It spells each value with Literal and uses KnownSignatures to
 * place named arguments by position.
 */
#include "platform/sql/sim/tds/TdsNamedParameters.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/TsqlLexer.h"

#include <algorithm>

namespace tarnwick::sql::sim::tds {

namespace {

// The parameter names of a declaration list, in order.
std::vector<std::string> DeclaredNames(const std::string& declarations)
{
    // A name is the first variable token at the start or after a comma at parenthesis depth zero.
    // So "@P1 nvarchar(4000),@P2 decimal(10,2)" gives "@P1" and "@P2", while the comma inside
    // "(10,2)" is at depth one and starts no name.
    std::vector<std::string> names;
    int depth = 0;
    bool expectName = true;
    for (const TToken& token : Tokenize(declarations)) {
        if (token.Kind == TTokenKind::Symbol && token.Value == "(") ++depth;
        if (token.Kind == TTokenKind::Symbol && token.Value == ")") --depth;
        if (depth == 0 && token.Kind == TTokenKind::Symbol && token.Value == ",") {
            expectName = true;
            continue;
        }
        if (expectName && token.Kind == TTokenKind::Variable) {
            names.push_back(token.Text);
            expectName = false;
        }
    }
    return names;
}

// Spells a value as T-SQL text for an EXEC batch: bytes as hex, so {0xAB, 0x05} becomes "0xAB05",
// booleans as 1 or 0, datetimes as a quoted ISO string, and anything else as an N-prefixed quoted
// string.
std::string Literal(const TValue& value)
{
    if (IsNull(value)) return "NULL";
    if (std::holds_alternative<long long>(value) || std::holds_alternative<double>(value))
        return ValueToString(value);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    if (const auto* bytes = std::get_if<TBytes>(&value)) {
        static const char* digits = "0123456789ABCDEF";
        std::string text = "0x";
        for (const auto byte : *bytes) {
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }
    if (std::holds_alternative<TSqlDateTime>(value))
        return QuotedStr(IsoDateTimeText(ValueToDateTime(value)));
    return "N" + QuotedStr(ValueToString(value));
}

struct TSignature {
    const char* Name;
    std::vector<const char*> Parameters;
};

// Parameter names in the order the procedure takes them; ProcedureCallText uses the index in this
// list as the argument's position.
const std::vector<TSignature> KnownSignatures = {
    {"sp_pkeys", {"@table_name", "@table_owner", "@table_qualifier"}},
};

} // namespace

TBoundStatement BindNamedParameters(const std::string& statement, const std::string& declarations,
                                    const std::vector<TRpcParameter>& values)
{
    const std::vector<std::string> names = DeclaredNames(declarations);
    std::vector<const TParameter*> byDeclaration(names.size(), nullptr);
    std::size_t position = 0;
    for (const auto& value : values) {
        // A positional value takes its own index among all the values, named ones counted. So for
        // (@P2 = x, y), y lands in slot 1 and replaces x; any later value for a slot overwrites an
        // earlier one.
        std::size_t slot = position++;
        if (!value.Name.empty()) {
            const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                return SameText(name, value.Name);
            });
            if (found == names.end())
                throw EOleException(
                    Format("%s is not a parameter for procedure sp_executesql.", {value.Name}));
            slot = static_cast<std::size_t>(found - names.begin());
        }
        if (slot >= names.size())
            throw EOleException("Too many arguments were supplied for procedure sp_executesql.");
        byDeclaration[slot] = &value.Value;
    }

    TBoundStatement bound;
    std::size_t copied = 0;
    // Each use becomes its own marker, so "SELECT @P1 + @P1" yields "SELECT ? + ?" with the value
    // pushed twice. Variables that are not declared, such as locals, stay as text.
    for (const TToken& token : Tokenize(statement)) {
        if (token.Kind != TTokenKind::Variable) continue;
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&](const std::string& name) { return SameText(name, token.Text); });
        if (found == names.end()) continue;
        const auto slot = static_cast<std::size_t>(found - names.begin());
        // The missing-value check runs at each use, so a declared name the statement never
        // mentions needs no value.
        if (!byDeclaration[slot])
            throw EOleException(
                Format("The parameterized query '(%s)%s' expects the parameter '%s', which was "
                       "not supplied.",
                       {declarations, statement, *found}));
        // Text between the previous use and this one is copied unchanged, and copied then moves
        // past the name; the tail after the last use is appended once the loop ends.
        bound.Sql += statement.substr(copied, token.Offset - copied) + "?";
        copied = token.Offset + token.Text.size();
        bound.Params.push_back(*byDeclaration[slot]);
    }
    bound.Sql += statement.substr(copied);
    return bound;
}

std::string ProcedureCallText(const TRpcCall& call)
{
    // The simulator takes arguments by position, so named ones of a procedure whose
    // parameters it knows go in their places (a gap is NULL).
    std::vector<const TRpcParameter*> ordered;
    for (const auto& signature : KnownSignatures) {
        if (!SameText(call.ProcedureName, signature.Name)) continue;
        for (const auto& parameter : call.Parameters) {
            const auto found = std::find_if(signature.Parameters.begin(), signature.Parameters.end(),
                                            [&](const char* name) { return SameText(name, parameter.Name); });
            // Any name outside the signature, including the empty name of a positional argument,
            // drops all placement, and the arguments then go in the order sent.
            if (found == signature.Parameters.end()) {
                ordered.clear();
                break;
            }
            const auto slot = static_cast<std::size_t>(found - signature.Parameters.begin());
            if (ordered.size() <= slot) ordered.resize(slot + 1, nullptr);
            ordered[slot] = &parameter;
        }
    }
    // With no known signature, or after the fallback above, the call's own order is kept; a call
    // without parameters becomes just "EXEC name".
    if (ordered.empty())
        for (const auto& parameter : call.Parameters) ordered.push_back(&parameter);
    std::string text = "EXEC " + call.ProcedureName;
    for (std::size_t i = 0; i < ordered.size(); ++i)
        text += (i == 0 ? " " : ", ") + (ordered[i] ? Literal(ordered[i]->Value.Value) : std::string("NULL"));
    return text;
}

} // namespace tarnwick::sql::sim::tds
