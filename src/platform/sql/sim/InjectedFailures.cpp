/*
 * Fails a batch as the server's controls ask. The failures are read from the server folder on each
 * call, so a change made by another process takes effect at once.
 */
#include "platform/sql/sim/InjectedFailures.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimControls.h"

namespace tarnwick::sql::sim {

void CheckInjectedFailure(const std::filesystem::path& server, const std::string& sql)
{
    std::vector<TStatementFailure> failures = ReadFailures(server);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (!ContainsText(sql, failures[i].Pattern)) continue;
        const std::string message = failures[i].Message;
        // A counted failure is decremented, dropped once spent, and written back before the raise;
        // Times 0 fires on every match without a write.
        if (failures[i].Times > 0) {
            if (--failures[i].Times == 0) failures.erase(failures.begin() + static_cast<std::ptrdiff_t>(i));
            WriteFailures(server, failures);
        }
        throw EOleException(message);
    }
}

} // namespace tarnwick::sql::sim
