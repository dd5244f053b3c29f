/*
 * Tests RunRepairOperations, which picks directive words out of script lines and runs the matching
 * repairs on the Tax module. The tests work through the statements the simulated server logs.
 * Position finds where a statement first appears, so the relative order of the repairs can be
 * checked; Count and the toolkit's dialog list show how often each repair ran and how many
 * questions it asked. Answers queued with AnswerInput go, in order, to the dialogs the repairs
 * open.
 */
#include "repair/RepairOperations.h"

#include "RepairSuite.h"
#include "platform/core/Exceptions.h"

#include <algorithm>

using namespace tarnwick;

namespace {

class RepairOperationsTest : public test::RepairSuite {
protected:
    // Where the first statement holding the text stands among the statements run, -1 when none.
    int Position(const std::string& text)
    {
        const std::vector<std::string> statements = Statements();
        const auto found =
            std::find_if(statements.begin(), statements.end(), [&text](const std::string& statement) {
                return statement.find(text) != std::string::npos;
            });
        // The distance from begin is the statement's index in the log.
        return found == statements.end() ? -1 : static_cast<int>(found - statements.begin());
    }

    void AnswerReturnQuestions()
    {
        // Dataset, client code and year for the [FIXRETURNDATA] questions.
        for (const char* answer : {"Dataset1", "C001", "2018"}) Toolkit().AnswerInput(answer);
    }
};

const std::string Sync = "PRINT '[SYNCHRONISEDISPOSALS]Dataset1,C001,2019'";

} // namespace

TEST_F(RepairOperationsTest, AScriptWithoutTheWordsTouchesNoDatabase)
{
    // Lower-case words, a word with a blank inside, shortened words and plain SQL all match
    // nothing.
    RunRepairOperations({"PRINT '[replaceeuro] [FixNicData]'", "UPDATE KQ01 SET ClientName = 'x'",
                         "[SYNCHRONISE]", "[FIXRETURN DATA]"},
                        *window, log, Module());
    EXPECT_TRUE(suite.Server().Log().empty());
    EXPECT_TRUE(Toolkit().Dialogs().empty());
}

TEST_F(RepairOperationsTest, RunsEveryOperationOnceInTheFixedOrder)
{
    AddMemo(1, 1, 2019, "<CG><Disposals/></CG>");
    AddMemo(1, 1, 2020, "<CG><Disposals/></CG>");
    // These first three answers go to [GENERICSYNCHRONISEDISPOSALS], which runs before the return
    // data repair and so asks first.
    Toolkit().AnswerInput("Dataset1");
    Toolkit().AnswerInput("C001");
    Toolkit().AnswerInput("2020");
    AnswerReturnQuestions();

    RunRepairOperations({"[FIXRETURNDATA] [FIXNICDATA]", Sync, "[GENERICSYNCHRONISEDISPOSALS]",
                         "[REPLACESYMBOL]", "[REPLACEEURO]", "[REPLACEEURO]", "[FIXRETURNDATA]",
                         "[FIXNICDATA]"},
                        *window, log, Module());

    // Expected order: the three replacement patterns, the asking synchronisation for 2020, the
    // line's own 2019 one, then the NIC repair, then the return data repair.
    const std::vector<int> order = {
        Position("PATINDEX('%\xE2\x82\xAC%'"),
        Position("PATINDEX('%?\x1A?%'"),
        Position("PATINDEX('%?\x1A\xC2%'"),
        Position("PATINDEX('%?\x1D%'"),
        Position("Kq01.ClientCode = 'C001' And KQ07.PeriodId = 2020"),
        Position("Kq01.ClientCode = 'C001' And KQ07.PeriodId = 2019"),
        Position("ClientSupplementaryData WHERE"),
        Position("[TaxReturns] WHERE"),
    };
    // A missing statement gives -1, which can only sit first in a sorted vector, so checking
    // front() >= 0 proves every statement was found.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.front() >= 0)
        << ::testing::PrintToString(order);
    // Each replacement once in each dataset; a synchronisation per line that asks for one, the
    // asking ones first.
    EXPECT_EQ(Count("PATINDEX('%\xE2\x82\xAC%'"), 2);
    EXPECT_EQ(Count("Kq01.ClientCode = 'C001' And KQ07.PeriodId = 2020"), 1);
    EXPECT_EQ(Count("Kq01.ClientCode = 'C001' And KQ07.PeriodId = 2019"), 1);
    EXPECT_EQ(Count("Select * FROM ClientSupplementaryData"), 1);
    EXPECT_EQ(Count("Select * FROM [TaxReturns]"), 1);
    // Three questions come from the asking synchronisation and three from the return data repair.
    EXPECT_EQ(Toolkit().Dialogs().size(), 6u);
}

TEST_F(RepairOperationsTest, TwoSynchronisationLinesEachUseTheirOwnParameters)
{
    const int dun = AddClient(2, "DUN004");
    AddMemo(1, 1, 2019, "<CG><Disposals><Disposal id=\"X\"><DisposalAssetType/></Disposal></Disposals></CG>");
    // Y in dataset 2 has no type, so it goes; only the second line's parameters point at this
    // memo.
    const int second = AddMemo(2, dun, 2020, "<CG><Disposals><Disposal id=\"Y\"/></Disposals></CG>");
    RunRepairOperations({Sync, "PRINT '[SYNCHRONISEDISPOSALS]Dataset2,DUN004,2020'"}, *window, log, Module());
    // The rewritten memo ends its last line with CR LF, showing this memo was saved again.
    EXPECT_EQ(Memo(2, second), "<CG><Disposals></Disposals></CG>\r\n");
    // One update for each line: X in dataset 1 and Y in dataset 2.
    EXPECT_EQ(Count("Update Kq07"), 2);
}

TEST_F(RepairOperationsTest, TheFirstErrorEndsTheDispatch)
{
    // The unknown dataset throws before [FIXNICDATA], which comes later in the fixed order, so
    // that repair never touches ClientSupplementaryData.
    EXPECT_THROW(RunRepairOperations({"PRINT '[SYNCHRONISEDISPOSALS]Dataset9,C001,2019'", "[FIXNICDATA]"},
                                     *window, log, Module()),
                 Exception);
    EXPECT_EQ(Count("ClientSupplementaryData"), 0);
}
