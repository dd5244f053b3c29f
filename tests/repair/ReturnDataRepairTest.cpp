/*
 * Tests FixReturnData and FixSupplementaryData. FixReturnData asks for a dataset, client code and
 * year, then rewrites layout attributes in that client's TaxReturns rows. FixSupplementaryData
 * rewrites escaped ampersands in ClientSupplementaryData. Returns are stored and read as raw
 * bytes, with nullopt standing for a NULL column. Answer queues the three dialog answers, or a
 * cancel for the year. Failure catches the Exception FixReturnData throws; the not-found failures
 * are also expected in the window's message area.
 */
#include "repair/ReturnDataRepair.h"

#include "RepairSuite.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/sql/ValueConversion.h"
#include "repair/SupplementaryDataRepair.h"

using namespace tarnwick;

namespace {

class ReturnDataRepairTest : public test::RepairSuite {
protected:
    // Without data the column is inserted as NULL, not as empty bytes.
    void AddReturn(int dataset, int client, int year, const std::optional<std::string>& data)
    {
        suite.Server().Execute(
            Format("TaxData%d", {dataset}),
            Format("INSERT INTO TaxReturns (ClientNumber, TaxYear, ReturnData) VALUES (%d, %d, ?)",
                   {client, year}),
            {{sql::TParamType::Bytes,
              data ? sql::TValue(sql::TBytes(data->begin(), data->end())) : sql::TValue(std::monostate{})}});
    }

    std::optional<std::string> Return(int dataset, int client, int year)
    {
        const auto value = test::ScalarValue(
            suite, Format("TaxData%d", {dataset}),
            Format("SELECT ReturnData FROM TaxReturns WHERE ClientNumber = %d AND TaxYear = %d",
                   {client, year}));
        // No row and a NULL column both come back as nullopt.
        if (!value) return std::nullopt;
        const sql::TBytes bytes = sql::ValueToBytes(*value);
        return std::string(bytes.begin(), bytes.end());
    }

    void Answer(const std::string& dataset, const std::string& client, const std::optional<std::string>& year)
    {
        Toolkit().AnswerInput(dataset);
        Toolkit().AnswerInput(client);
        // Without a year, the year box is cancelled instead of answered.
        if (year)
            Toolkit().AnswerInput(*year);
        else
            Toolkit().CancelInput();
    }

    // FixReturnData's failure: its message, also shown in the message area.
    std::string Failure()
    {
        try {
            FixReturnData(*window, Module());
        } catch (const Exception& error) {
            return std::string(error.ClassName()) + ": " + error.Message();
        }
        return "no error";
    }
};

// Double-quoted Detail and Header rows with capitalised alignments, then a lower-case type with an
// upper-case alignment and a single-quoted row.
const std::string OldLayout =
    "<Row type=\"Detail\" align=\"Left\"/>\r\n<Row type=\"Header\" align=\"Right\"/>"
    "<Row type=\"Header\" align=\"Centre\">\xA3 5</Row>"
    "<Row type=\"detail\" align=\"LEFT\"/><Row type='Detail'/>";
// Detail becomes normal and Header becomes bold, with their alignments lowered. The lower-case,
// upper-case-aligned and single-quoted rows stay as they were, as do the line break and the high
// byte.
const std::string NewLayout = "<Row type=\"normal\" align=\"left\"/>\r\n<Row type=\"bold\" align=\"right\"/>"
                              "<Row type=\"bold\" align=\"centre\">\xA3 5</Row>"
                              "<Row type=\"detail\" align=\"LEFT\"/><Row type='Detail'/>";

} // namespace

TEST_F(ReturnDataRepairTest, RepairsTheLayoutOfOneClientsReturnsForTheYearAsked)
{
    const int abc = AddClient(1, "ABC001");
    const int bro = AddClient(1, "BRO002");
    AddReturn(1, abc, 2018, OldLayout);
    AddReturn(1, abc, 2019, OldLayout);
    AddReturn(1, bro, 2018, OldLayout);
    // The year box is cancelled, yet the 2018 return is repaired, and 2018 is that box's default.
    Answer("Dataset1", "ABC001", std::nullopt);

    FixReturnData(*window, Module());

    EXPECT_EQ(Return(1, abc, 2018), NewLayout);
    // Only the client and year asked for change.
    EXPECT_EQ(Return(1, abc, 2019), OldLayout);
    EXPECT_EQ(Return(1, bro, 2018), OldLayout);
    const auto& dialogs = Toolkit().Dialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].Caption + "|" + dialogs[0].Text + "|" + dialogs[0].DefaultText,
              "Dataset Name|Please enter the Dataset name.|");
    EXPECT_EQ(dialogs[1].Caption + "|" + dialogs[1].Text + "|" + dialogs[1].DefaultText,
              "Client Code|Please enter the Client code.|");
    EXPECT_EQ(dialogs[2].Caption + "|" + dialogs[2].Text + "|" + dialogs[2].DefaultText,
              "Year|Please enter the year.|2018");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ReturnDataRepairTest, AnEmptyAnswerBringsTheBoxBack)
{
    const int abc = AddClient(2, "ABC001");
    AddReturn(2, abc, 2020, OldLayout);
    // Both a cancelled dataset box and an empty answer bring the box back, so five boxes open in
    // all.
    Toolkit().CancelInput();
    Toolkit().AnswerInput("");
    // Lower-case dataset and client names still match.
    Answer("dataset2", "abc001", "2020");
    FixReturnData(*window, Module());
    EXPECT_EQ(Toolkit().Dialogs().size(), 5u);
    EXPECT_EQ(Return(2, abc, 2020), NewLayout);
}

TEST_F(ReturnDataRepairTest, AReturnWithoutTheOldLayoutIsWrittenBackUnchanged)
{
    // A code holding a quote checks that the lookup doubles the quote in its SQL.
    const int abc = AddClient(1, "O'Brien");
    // Text without the old layout, with bytes outside ASCII, must come back byte for byte.
    const std::string other = "<Row type=\"normal\"/>\xE2\x82\xAC\x81\x8D";
    AddReturn(1, abc, 2018, other);
    const int empty = AddClient(1, "EMPTY");
    // A NULL return stays NULL after the repair.
    AddReturn(1, empty, 2018, std::nullopt);

    Answer("Dataset1", "O'Brien", "2018");
    FixReturnData(*window, Module());
    Answer("Dataset1", "EMPTY", "2018");
    FixReturnData(*window, Module());

    EXPECT_EQ(Return(1, abc, 2018), other);
    EXPECT_EQ(Return(1, empty, 2018), std::nullopt);
    // Both rows are still written back, one update each.
    EXPECT_EQ(Count("UPDATE TaxReturns SET ReturnData=?"), 2);
    EXPECT_EQ(Count("Select ClientNumber From Kq01 where ClientCode = 'O''Brien'"), 1);
}

TEST_F(ReturnDataRepairTest, WhatCannotBeFoundIsToldAndRaised)
{
    const int abc = AddClient(1, "ABC001");
    AddReturn(1, abc, 2018, OldLayout);
    AddReturn(1, abc, 2019, OldLayout);
    // Two returns for 2019, so the repair must refuse rather than update both with one text.
    AddReturn(1, abc, 2019, OldLayout + " ");

    Answer("Dataset9", "ABC001", "2018");
    EXPECT_EQ(Failure(), "Exception: Unable to find dataset Dataset9");
    // A quote in the dataset name gives the same not-found failure as any unknown name.
    Answer("Dataset'1", "ABC001", "2018");
    EXPECT_EQ(Failure(), "Exception: Unable to find dataset Dataset'1");
    Answer("Dataset1", "XYZ999", "2018");
    EXPECT_EQ(Failure(), "Exception: Unable to find Client code  XYZ999");
    // Each not-found failure is also added to the message area, in order.
    EXPECT_EQ(Messages(), (TStringList{"Unable to find dataset Dataset9", "Unable to find dataset Dataset'1",
                                       "Unable to find Client code  XYZ999"}));

    Answer("Dataset1", "ABC001", "twenty");
    EXPECT_EQ(Failure(), "EConvertError: 'twenty' is not a valid integer value");
    // One update keyed by client and year would give both returns the same text.
    Answer("Dataset1", "ABC001", "2019");
    EXPECT_EQ(Failure(),
              "Exception: Client code ABC001 has 2 returns for 2019; they were left unchanged, as one "
              "update would give them all the same data.");
    EXPECT_EQ(Count("UPDATE TaxReturns"), 0);
    // The conversion error and the duplicate-returns failure add no message, so only the three
    // not-found ones are shown.
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(ReturnDataRepairTest, SupplementaryDataOfTheFixedClientGetsItsAmpersandsEscapedAgain)
{
    // Only 307 is added as a KQ01 client; 308 has supplementary rows but no client row.
    AddClient(1, "NIC307", 307);
    const auto add = [this](int client, int year, const std::string& content) {
        suite.Server().Execute(
            "TaxData1", Format("INSERT INTO ClientSupplementaryData VALUES (%d, %d, ?)", {client, year}),
            {{sql::TParamType::Bytes, sql::TBytes(content.begin(), content.end())}});
    };
    const auto content = [this](int client, int year) {
        return sql::ValueToString(*test::ScalarValue(
            suite, "TaxData1",
            Format("SELECT Content FROM ClientSupplementaryData WHERE ClientNumber = %d AND TaxYear = %d",
                   {client, year})));
    };
    const std::string damaged = "<N>Smith &amp; Co, Jones &AMP; Sons, A&amp;B, C &amp;D \x80</N>";
    add(307, 2018, damaged);
    add(307, 2019, damaged);
    add(308, 2018, damaged);

    FixSupplementaryData(Module());

    // "&amp;" with a blank on each side, in either case, loses the blanks and is escaped once
    // more. "A&amp;B" and "C &amp;D" lack a blank on both sides and stay as they are.
    EXPECT_EQ(content(307, 2018), "<N>Smith&amp;amp;Co, Jones&amp;amp;Sons, A&amp;B, C &amp;D \x80</N>");
    // The repair asks nothing here, yet only client 307's 2018 row changes.
    EXPECT_EQ(content(307, 2019), damaged);
    EXPECT_EQ(content(308, 2018), damaged);
    // The repair leaves dataset 1 current.
    EXPECT_EQ(Module().CurrentDataNumber, 1);
}

TEST_F(ReturnDataRepairTest, SupplementaryRepairUpdatesEvenWithoutData)
{
    // The repair starts with dataset 2 current and still ends with dataset 1 current.
    ASSERT_TRUE(Module().SelectDataset(2, true));
    FixSupplementaryData(Module());
    EXPECT_EQ(Module().CurrentDataNumber, 1);
    // The update runs once even though no row exists.
    EXPECT_EQ(Count("UPDATE ClientSupplementaryData SET Content=?"), 1);
    EXPECT_TRUE(Toolkit().Dialogs().empty());
}

TEST_F(ReturnDataRepairTest, SeveralSupplementaryRowsOfTheClientAndYearAreLeftUnchanged)
{
    // A table without a key on client and year: one update would copy the first row over the other.
    suite.Server().Execute("TaxData1", "DROP TABLE ClientSupplementaryData");
    suite.Server().Execute(
        "TaxData1", "CREATE TABLE ClientSupplementaryData (ClientNumber INT, TaxYear INT, Content IMAGE)");
    const std::vector<std::string> contents = {"<N>A &amp; B</N>", "<N>C &amp; D</N>"};
    for (const std::string& content : contents)
        suite.Server().Execute("TaxData1", "INSERT INTO ClientSupplementaryData VALUES (307, 2018, ?)",
                               {{sql::TParamType::Bytes, sql::TBytes(content.begin(), content.end())}});

    // The repair must throw before writing; reaching the next line means both rows were given one
    // text.
    try {
        FixSupplementaryData(Module());
        ADD_FAILURE() << "both rows were given one text";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Client number 307 has 2 supplementary data rows for 2018; they were left "
                                   "unchanged, as one update would give them all the same data.");
    }
    const auto outcome = suite.Server().Execute("TaxData1", "SELECT Content FROM ClientSupplementaryData");
    std::vector<std::string> stored;
    for (const auto& row : outcome.Sets.at(0).Rows) stored.push_back(sql::ValueToString(row.at(0)));
    // Both contents stay in their order, and no update was sent.
    EXPECT_EQ(stored, contents);
    EXPECT_EQ(Count("UPDATE ClientSupplementaryData"), 0);
}
