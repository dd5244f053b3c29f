/*
 * Checks, with no database, the order in which SelectRepairOperations returns directives and how
 * SynchronisationParameters splits a line into items.
 */
#include "repair/DisposalSynchronisation.h"
#include "repair/RepairOperations.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Renders each operation as directive@line index, so a whole selection compares as one vector.
std::vector<std::string> Selected(const TStringList& lines)
{
    std::vector<std::string> selected;
    for (const TRepairOperation& operation : SelectRepairOperations(lines))
        selected.push_back(std::string(operation.Directive) + "@" + std::to_string(operation.Line));
    return selected;
}

TEST(RepairSelectionTest, TheRepairsRunInTheirFixedOrder)
{
    // Directives are ordered by kind first, then by line index. One line with two words gives two
    // operations with the same index.
    EXPECT_EQ(
        Selected({"[FIXRETURNDATA] [FIXNICDATA]", "PRINT '[SYNCHRONISEDISPOSALS]A,B,2019'",
                  "[GENERICSYNCHRONISEDISPOSALS]", "[REPLACESYMBOL]", "[REPLACEEURO]", "[REPLACEEURO]",
                  "PRINT '[SYNCHRONISEDISPOSALS]C,D,2020'", "[GENERICSYNCHRONISEDISPOSALS]"}),
        (std::vector<std::string>{"[REPLACEEURO]@4", "[REPLACESYMBOL]@3", "[GENERICSYNCHRONISEDISPOSALS]@2",
                                  "[GENERICSYNCHRONISEDISPOSALS]@7", "[SYNCHRONISEDISPOSALS]@1",
                                  "[SYNCHRONISEDISPOSALS]@6", "[FIXNICDATA]@0", "[FIXRETURNDATA]@0"}));
    // Plain SQL and a lower-case word select nothing.
    EXPECT_TRUE(Selected({"SELECT 1", "PRINT '[replaceeuro]'"}).empty());
}

TEST(RepairSelectionTest, ASynchronisationLineGivesItsThreeItems)
{
    EXPECT_EQ(SynchronisationParameters("PRINT '[SYNCHRONISEDISPOSALS]Dataset1,ABC001,2019'"),
              (TStringList{"Dataset1", "ABC001", "2019"}));
    // Double quotes keep a blank inside an item and are dropped from it; a missing year just gives
    // two items.
    EXPECT_EQ(SynchronisationParameters("PRINT '[SYNCHRONISEDISPOSALS]\"Data set\",ABC001'"),
              (TStringList{"Data set", "ABC001"}));
    // A line without the directive word is split the same way.
    EXPECT_EQ(SynchronisationParameters("Dataset2,C9,2020"), (TStringList{"Dataset2", "C9", "2020"}));
}

} // namespace
} // namespace tarnwick
