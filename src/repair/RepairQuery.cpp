/*
 * Turns a null query from a connection into an EDatabaseError, otherwise hands the query back.
 */
#include "repair/RepairQuery.h"

#include "platform/core/Exceptions.h"

namespace tarnwick {

std::unique_ptr<sql::TADOQuery> RequireQuery(std::unique_ptr<sql::TADOQuery> query)
{
    if (!query) throw EDatabaseError("No query could be made for the connection");
    return query;
}

} // namespace tarnwick
