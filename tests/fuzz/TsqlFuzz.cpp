// The simulator's T-SQL lexer, statement splitter and translator on any batch.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/sim/TsqlLexer.h"
#include "platform/sql/sim/TsqlTranslator.h"

using namespace tarnwick;
using namespace tarnwick::sql::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view batch = fuzz::AsText(data, size);
    try {
        // Each token carries an offset into the batch, and offset plus text length must stay
        // within the batch, so no token reaches past the text it was read from.
        const std::vector<TToken> tokens = Tokenize(batch);
        for (const auto& token : tokens)
            fuzz::Require(token.Offset + token.Text.size() <= batch.size(), "a token lies in its batch");
        for (const auto& statement : SplitStatements(batch, tokens)) {
            // The inner catch lets later statements still be translated after one is refused with
            // EOleException.
            try {
                Translate(statement.Tokens, "TaxMaster");
            } catch (const EOleException&) {
            }
        }
    } catch (const EOleException&) {
    }
    return 0;
}
