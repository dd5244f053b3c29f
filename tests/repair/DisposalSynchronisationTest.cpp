/*
 * Exercises SynchroniseDisposals against a simulated server. The fixture stores KQ06 source rows
 * for client ABC001. Each test then stores a Capital Gains memo in KQ07 with AddMemo, runs the
 * synchronisation with a directive line, and checks the memo text, its ReadyForProcessing flag and
 * how many update statements were logged. Failure turns a thrown Exception into "ClassName:
 * Message" so expected errors compare as strings. The fragments all end in CR LF, so a document
 * built from them can be compared whole after a rewrite.
 */
#include "repair/DisposalSynchronisation.h"

#include "RepairSuite.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

using namespace tarnwick;

namespace {

// A document as the repairs write it: CR LF lines, non-ASCII characters in UTF-8 form.
const std::string Head = "<?xml version=\"1.0\"?>\r\n"
                         "<CapitalGains client='ABC001'>\r\n"
                         "  <Period>2019</Period>\r\n"
                         "  <Disposals>\r\n";
// D1 has a source row and a type, so it is kept; its proceeds hold a non-ASCII character, which
// the rewrite must keep byte for byte.
const std::string Sourced = "    <Disposal id=\"D1\"><DisposalAssetType>Shares</DisposalAssetType>"
                            "<Proceeds>\xC2\xA3"
                            "1,000</Proceeds></Disposal>\r\n";
// D2 has KQ06 rows, but none with this client, StartYear 2019 and DataType 151, so it is the
// disposal removed as unsourced.
const std::string Unsourced =
    "    <Disposal id=\"D2\"><DisposalAssetType>Land</DisposalAssetType></Disposal>\r\n";
// D3 has a source row, but its type element is empty in self-closing form, so it goes with the
// untyped disposals.
const std::string UntypedSourced = "    <Disposal id=\"D3\"><DisposalAssetType/></Disposal>\r\n";
// D4's type holds only a blank, and it is removed in the same pass as the other untyped ones, so a
// blank type counts as empty.
const std::string Blank = "    <Disposal id=\"D4\"><DisposalAssetType> </DisposalAssetType></Disposal>\r\n";
// D5 is the open-and-close form of an empty type, beside D3's self-closing one.
const std::string Empty = "    <Disposal id=\"D5\"><DisposalAssetType></DisposalAssetType></Disposal>\r\n";
// The fixture's source id is "D6" but this id is "d6". The test keeps the disposal, so ids match
// regardless of case; the comment inside the element must survive the rewrite.
const std::string OtherCase =
    "    <Disposal id=\"d6\"><DisposalAssetType>Shares</DisposalAssetType><!-- kept --></Disposal>\r\n";
// This id and the fixture's fourth source id differ in their bytes, yet the test keeps this
// disposal, so ids are not compared byte by byte.
const std::string Accented =
    "    <Disposal id=\"Caf\xC3\xA9\"><DisposalAssetType>Bond</DisposalAssetType></Disposal>\r\n";
// The Notes element after Disposals, with its entity and single-quoted attribute, must come back
// unchanged: the rewrite may touch only the disposals.
const std::string Tail = "  </Disposals>\r\n"
                         "  <Notes kind='x'>Gain &amp; loss</Notes>\r\n"
                         "</CapitalGains>\r\n";

// Adds two clients to TaxData1 and the KQ06 rows the synchronisation reads as its sources.
class DisposalSynchronisationTest : public test::RepairSuite {
protected:
    DisposalSynchronisationTest()
    {
        // Only abc receives memos; bro exists so that one source row can belong to another client.
        abc = AddClient(1, "ABC001");
        const int bro = AddClient(1, "BRO002");
        std::string sources;
        // Four source rows for ABC001, StartYear 2019 and DataType 151: the ids the tests expect
        // to be kept. QuotedStr puts each id in SQL quotes.
        for (const char* id : {"D1", "D3", "D6", "Caf\xE9"})
            sources +=
                Format("INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) VALUES (%d, 2019, "
                       "151, %s)\r\n",
                       {abc, QuotedStr(id)});
        // Rows that are no source of this document.
        sources +=
            Format("INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) VALUES (%d, 2019, 150, "
                   "'D2')\r\n",
                   {abc});
        // Right client and DataType but StartYear 2018, so this row does not source D2 in 2019.
        sources +=
            Format("INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) VALUES (%d, 2018, 151, "
                   "'D2')\r\n",
                   {abc});
        // Same id, year and DataType, but client BRO002, so the source match must include the
        // client.
        sources +=
            Format("INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) VALUES (%d, 2019, 151, "
                   "'D2')\r\n",
                   {bro});
        suite.Server().Execute("TaxData1", sources);
        // Clearing the log after setup lets Count see only the statements the synchronisation
        // runs.
        suite.Server().ClearLog();
    }

    // Returns the class and message of any Exception thrown, or "no error", so a whole failure
    // compares as one string.
    std::string Failure(const std::string& line)
    {
        try {
            SynchroniseDisposals(Module(), line);
        } catch (const Exception& error) {
            return std::string(error.ClassName()) + ": " + error.Message();
        }
        return "no error";
    }

    int abc = 0;
};

} // namespace

TEST_F(DisposalSynchronisationTest, RemovesUntypedAndUnsourcedDisposalsAndNothingElse)
{
    const int record =
        AddMemo(1, abc, 2019,
                Head + Sourced + Unsourced + UntypedSourced + Blank + Empty + OtherCase + Accented + Tail);
    // Same client but year 2018. The line names 2019, so this memo keeps its unsourced D2 and its
    // ready flag.
    const int otherYear = AddMemo(1, abc, 2018, Head + Unsourced + Tail);

    SynchroniseDisposals(Module(), "PRINT '[SYNCHRONISEDISPOSALS]Dataset1,ABC001,2019'");

    // D2, D3, D4 and D5 are gone; Head and Tail come back unchanged.
    EXPECT_EQ(Memo(1, record), Head + Sourced + OtherCase + Accented + Tail);
    // Rewriting a memo clears its ReadyForProcessing flag.
    EXPECT_FALSE(ReadyForProcessing(1, record));
    EXPECT_EQ(Memo(1, otherYear), Head + Unsourced + Tail);
    EXPECT_TRUE(ReadyForProcessing(1, otherYear));
    // Once for the untyped disposals, once for the unsourced one.
    EXPECT_EQ(Count("Update Kq07 Set Memo1"), 2);
}

TEST_F(DisposalSynchronisationTest, ADocumentInLineWithItsSourcesIsNotRewritten)
{
    // LF line ends and no XML declaration. Since nothing is removed, the text must stay exactly as
    // stored rather than being saved again with CR LF.
    const std::string text =
        "<CG>\n<Disposals><Disposal id=\"D1\"><DisposalAssetType>Shares</DisposalAssetType>"
        "</Disposal></Disposals>\n</CG>";
    const int record = AddMemo(1, abc, 2019, text);
    // The line still parses and matches without PRINT, with blanks round the commas and with
    // lower-case dataset and client.
    SynchroniseDisposals(Module(), "[SYNCHRONISEDISPOSALS] dataset1 , abc001 , 2019");
    EXPECT_EQ(Memo(1, record), text);
    EXPECT_TRUE(ReadyForProcessing(1, record));
    EXPECT_EQ(Count("Update Kq07"), 0);
}

TEST_F(DisposalSynchronisationTest, ADescriptionWithABlankNeedsDoubleQuotes)
{
    // Renames dataset 1 in KQ22 so that its name holds a blank.
    suite.Server().Execute("TaxMaster", "UPDATE KQ22 SET Description = 'First Set' WHERE DataNumber = 1");
    const int record = AddMemo(1, abc, 2019, Head + Unsourced + Tail);
    // Unquoted, the blank splits the name, so only "First" is looked up.
    EXPECT_EQ(Failure("PRINT '[SYNCHRONISEDISPOSALS]First Set,ABC001,2019'"),
              "Exception: Unable to find dataset First");

    // In double quotes the whole name is one item, and the dataset is found.
    SynchroniseDisposals(Module(), "PRINT '[SYNCHRONISEDISPOSALS]\"First Set\",ABC001,2019'");
    EXPECT_EQ(Memo(1, record), Head + Tail);
}

TEST_F(DisposalSynchronisationTest, TheAskingFormSplitsTheAnswersTheSameWay)
{
    suite.Server().Execute("TaxMaster", "UPDATE KQ22 SET Description = 'First Set' WHERE DataNumber = 1");
    const int record = AddMemo(1, abc, 2019, Head + Unsourced + Tail);
    Toolkit().AnswerInput("First Set");
    Toolkit().AnswerInput("ABC001");
    Toolkit().AnswerInput("2019");
    EXPECT_THROW(AskAndSynchroniseDisposals(Module()), Exception);

    Toolkit().CancelInput();
    Toolkit().AnswerInput("\"First Set\"");
    Toolkit().AnswerInput("ABC001");
    Toolkit().AnswerInput("");
    Toolkit().AnswerInput("2019");
    AskAndSynchroniseDisposals(Module());
    EXPECT_EQ(Memo(1, record), Head + Tail);
    const auto& dialogs = Toolkit().Dialogs();
    ASSERT_EQ(dialogs.size(), 8u);
    for (std::size_t i : {0u, 3u, 4u})
        EXPECT_EQ(dialogs[i].Caption + "|" + dialogs[i].Text + "|" + dialogs[i].DefaultText,
                  "Dataset Name|Please enter the Dataset name.|");
    EXPECT_EQ(dialogs[5].Caption + "|" + dialogs[5].Text, "Client Code|Please enter the Client code.");
    EXPECT_EQ(dialogs[7].Caption + "|" + dialogs[7].Text + "|" + dialogs[7].DefaultText,
              "Year|Please enter the year.|");
}

TEST_F(DisposalSynchronisationTest, FailuresNameWhatWasNotFound)
{
    // This memo's XML does not parse; the expected error carries the parser's message and offset.
    const int broken = AddMemo(2, AddClient(2, "BRK001"), 2019, "<CG><Disposals></CG>");
    // This memo parses but has no Disposals element.
    const int without = AddMemo(2, AddClient(2, "NOD001"), 2019, "<CG><Disposal id=\"D1\"/></CG>");
    // Each pair is a line and its exact failure. Missing items fail as list index errors naming
    // the index read: 2 for the year, 0 for the dataset. A quoted year that is no integer fails as
    // a conversion error.
    const std::pair<std::string, std::string> cases[] = {
        {"[SYNCHRONISEDISPOSALS]Dataset9,ABC001,2019", "Exception: Unable to find dataset Dataset9"},
        {"[SYNCHRONISEDISPOSALS]Dataset1,ABC001", "EListError: List index out of bounds (2)"},
        {"[SYNCHRONISEDISPOSALS]", "EListError: List index out of bounds (0)"},
        {"[SYNCHRONISEDISPOSALS]Dataset1,XYZ999,2019",
         "Exception: Unable to locate Capital Gains for Client XYZ999 "
         "in year 2019"},
        {"[SYNCHRONISEDISPOSALS]Dataset1,ABC001,2017",
         "Exception: Unable to locate Capital Gains for Client ABC001 "
         "in year 2017"},
        {"[SYNCHRONISEDISPOSALS]Dataset1,ABC001,\"2019 or 1=1\"",
         "EConvertError: '2019 or 1=1' is not a valid integer value"},
        {"[SYNCHRONISEDISPOSALS]Dataset2,BRK001,2019",
         Format("Exception: The Capital Gains for Client BRK001 in year 2019 (record KQ07: %d) could not be "
                "read as "
                "XML: Start-end tags mismatch at offset 17",
                {broken})},
        {"[SYNCHRONISEDISPOSALS]Dataset2,NOD001,2019",
         Format("Exception: The Capital Gains for Client NOD001 in year 2019 (record KQ07: %d) has no "
                "Disposals.",
                {without})},
    };
    // The streamed line names the failing case in the report. Every case must fail before writing,
    // so no update is logged.
    for (const auto& [line, failure] : cases) EXPECT_EQ(Failure(line), failure) << line;
    EXPECT_EQ(Count("Update Kq07"), 0);
}

TEST_F(DisposalSynchronisationTest, ADisposalWithoutAnIdCannotBeRemovedButTheUntypedOnesAreGone)
{
    const std::string noId = "    <Disposal><DisposalAssetType>Land</DisposalAssetType></Disposal>\r\n";
    const int record = AddMemo(1, abc, 2019, Head + Sourced + UntypedSourced + noId + Tail);
    // An id attribute that is absent is read as empty, which leaves two blanks in the message.
    EXPECT_EQ(
        Failure("[SYNCHRONISEDISPOSALS]Dataset1,ABC001,2019"),
        Format("EOleException: The Capital Gains for Client ABC001 in year 2019 (record KQ07: %d) has no "
               "Disposal with the id  to remove.",
               {record}));
    // D3 is gone but the disposal without an id remains, so the untyped removal was saved before
    // the error was raised.
    EXPECT_EQ(Memo(1, record), Head + Sourced + noId + Tail);
}
