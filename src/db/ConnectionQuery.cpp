/*
 * Makes and opens read-only queries so that callers get an EDatabaseError rather than a null
 * query.
 */
#include "db/ConnectionQuery.h"

#include "db/VexholmADOConnection.h"
#include "platform/core/Exceptions.h"

namespace tarnwick {

std::unique_ptr<sql::TADOQuery> RequireQuery(std::unique_ptr<sql::TADOQuery> query)
{
    if (!query) throw EDatabaseError("No query could be made for the connection");
    return query;
}

std::unique_ptr<sql::TADOQuery> OpenReadOnlyQuery(TVexholmADOConnection& connection, const std::string& sql)
{
    std::unique_ptr<sql::TADOQuery> query = RequireQuery(connection.NewReadOnlyQuery());
    // With parameter checking off, colons in the text, such as those in times or paths, are not
    // taken as parameters.
    query->ParamCheck = false;
    query->SetSQLText(sql);
    query->Open();
    return query;
}

} // namespace tarnwick
