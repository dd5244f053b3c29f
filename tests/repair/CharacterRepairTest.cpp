/*
 * Checks the repair that rewrites a byte sequence inside the Memo1 text of capital gains documents
 * in the KQ07 table, across every dataset. ReplaceInCapitalGains applies one replacement directly,
 * and RunRepairOperations applies fixes selected by script directives. Each test builds clients
 * and memos through the RepairSuite fixture and runs the repair on the module. It then checks the
 * memo bytes, the ready-for-processing flag, the log lines and the statements sent.
 */
#include "repair/CharacterRepair.h"

#include "RepairSuite.h"
#include "platform/core/Exceptions.h"
#include "repair/Memo1.h"
#include "repair/RepairOperations.h"

using namespace tarnwick;

namespace {

class CharacterRepairTest : public test::RepairSuite {};

const std::string EuroUtf8 = "\xE2\x82\xAC";

} // namespace

TEST_F(CharacterRepairTest, RewritesEveryDocumentFrom2011InEveryDatasetAndLogsEachOnce)
{
    const int abc = AddClient(1, "ABC001");
    const int dun = AddClient(2, "DUN004");
    // twice holds two matches, which are both replaced in one rewrite and logged once.
    const int twice = AddMemo(1, abc, 2019, "<CG>" + EuroUtf8 + "5 and " + EuroUtf8 + "6</CG>");
    // A 2010 document lies before the years the repair covers, so it stays unchanged.
    const int old = AddMemo(1, abc, 2010, "<CG>" + EuroUtf8 + "5</CG>");
    // otherType differs only by its extra type argument, and the repair leaves it alone.
    const int otherType = AddMemo(1, abc, 2019, "<CG>" + EuroUtf8 + "5</CG>", 170);
    // clean holds no match, so it keeps its flag and its bytes.
    const int clean = AddMemo(1, abc, 2020,
                              "<CG>EUR5 \xA3"
                              "6</CG>");
    // Â is the capital of â in Windows-1252: the server and the replacement both ignore case.
    const int capital = AddMemo(2, dun, 2011,
                                "<CG>\xC2\x82\xAC"
                                "7</CG>");

    // Replaces the sequence with 'EUR' in each dataset in turn.
    ReplaceInCapitalGains(Module(), log, EuroUtf8, "EUR");

    EXPECT_EQ(Memo(1, twice), "<CG>EUR5 and EUR6</CG>");
    EXPECT_EQ(Memo(2, capital), "<CG>EUR7</CG>");
    // A rewritten document loses its ready-for-processing flag, while untouched documents keep
    // theirs.
    EXPECT_FALSE(ReadyForProcessing(1, twice));
    EXPECT_FALSE(ReadyForProcessing(2, capital));
    for (const int untouched : {old, otherType, clean}) EXPECT_TRUE(ReadyForProcessing(1, untouched));
    EXPECT_EQ(Memo(1, old), "<CG>" + EuroUtf8 + "5</CG>");
    EXPECT_EQ(Memo(1, clean), "<CG>EUR5 \xA3"
                              "6</CG>");
    EXPECT_EQ(
        log.Lines(),
        (TStringList{
            "   INFO:  Client Code : ABC001 was updated to remove illegal character from record KQ07: " +
                std::to_string(twice),
            "   INFO:  Client Code : DUN004 was updated to remove illegal character from record KQ07: " +
                std::to_string(capital)}));
    // The repair leaves dataset 2, the last one it visited, selected.
    EXPECT_EQ(Module().CurrentDataNumber, 2);
}

TEST_F(CharacterRepairTest, TheDirectivesMendEveryDamagedSequence)
{
    const int abc = AddClient(1, "ABC001");
    const int euro = AddMemo(1, abc, 2019, "<a>" + EuroUtf8 + "1 ?\x1A?2 ?3</a>");
    const int symbol = AddMemo(1, abc, 2021,
                               "<a>\xA3?\x1A\xC2\xA3"
                               "4 J?\x1DNES ?\x1A\xE2"
                               "5</a>");

    // Both directives run in this order on the module's datasets. Each mends its own damaged
    // sequences, and a '?' that belongs to no such sequence stays.
    RunRepairOperations({"PRINT '[REPLACESYMBOL]'", "PRINT '[REPLACEEURO]'"}, *window, log, Module());

    EXPECT_EQ(Memo(1, euro), "<a>EUR1 EUR2 ?3</a>");
    // ?-SUB-Â goes whole; so does ?-SUB-â, as the letter case of the lead byte is ignored.
    EXPECT_EQ(Memo(1, symbol), "<a>\xA3\xA3"
                               "4 JONES 5</a>");
    // Only the number of log lines is checked here, not their wording.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(CharacterRepairTest, ADatasetWithoutMatchesLogsNothingAndChangesNothing)
{
    const int abc = AddClient(1, "ABC001");
    const int clean = AddMemo(1, abc, 2019, "<CG>EUR</CG>");
    ReplaceInCapitalGains(Module(), log, EuroUtf8, "EUR");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(ReadyForProcessing(1, clean));
    // No update is sent when nothing matches, although the PATINDEX search is still issued twice.
    EXPECT_EQ(Count("Update Kq07"), 0);
    EXPECT_EQ(Count("PATINDEX('%" + EuroUtf8 + "%',Memo1)"), 2);
}

TEST_F(CharacterRepairTest, ADatasetThatCannotBeSelectedEndsTheRepairThere)
{
    // A Version of 27.0.0 on dataset 1 makes its selection fail, so the repair throws before it
    // reaches dataset 2.
    suite.SetDatasetSetting(1, "Version", "27.0.0");
    const int dun = AddClient(2, "DUN004");
    const int later = AddMemo(2, dun, 2019, EuroUtf8);
    EXPECT_THROW(ReplaceInCapitalGains(Module(), log, EuroUtf8, "EUR"), Exception);
    EXPECT_EQ(Memo(2, later), EuroUtf8);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CharacterRepairTest, Memo1IsReadAndWrittenByteForByte)
{
    std::string every;
    // Every byte value except zero, so any byte translated on the way in or out would show.
    for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
    const int abc = AddClient(1, "ABC001");
    const int row = AddMemo(1, abc, 2019, "x");
    // Selecting dataset 1 points adoTaxCon at it for the direct reads and writes that follow.
    ASSERT_TRUE(Module().SelectDataset(1, true));
    WriteMemo1(Module().adoTaxCon, row, every);
    EXPECT_EQ(Memo(1, row), every);
    EXPECT_EQ(ReadMemo1(Module().adoTaxCon, row), every);
    // A row that does not exist reads as an empty string.
    EXPECT_EQ(ReadMemo1(Module().adoTaxCon, row + 100), "");
}
