/*
 * Writes damaged client data into the simulated datasets with direct SQL. Capital-gains documents
 * become KQ07 rows of DataType 169, tied to their client by a KQ01 code lookup. KQ06 source rows,
 * a new client, and binary supplementary and return rows are added alongside them.
 */
#include "sandbox/RepairDemoData.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "sandbox/CapitalGainsText.h"

#include <string>

namespace tarnwick::sandbox {

namespace {

// Copies the string's bytes unchanged, with no encoding conversion.
sql::TBytes Bytes(const std::string& text) { return sql::TBytes(text.begin(), text.end()); }

// INSERT ... SELECT adds one row per KQ01 row with that code, so an absent code adds nothing and
// raises no error. The document is passed as a large-text parameter, so its quotes need no
// escaping.
void AddCapitalGains(const sql::sim::TSimServer& server, const std::string& database,
                     const std::string& client, int period, const std::string& document)
{
    server.Execute(
        database,
        Format("INSERT INTO KQ07 (ClientNumber, PeriodId, DataType, Memo1, ReadyForProcessing) SELECT "
               "ClientNumber, %d, 169, ?, 1 FROM KQ01 WHERE ClientCode = %s",
               {period, QuotedStr(client)}),
        {{sql::TParamType::LargeText, document}});
}

} // namespace

void AddRepairDemoData(const sql::sim::TSimServer& server)
{
    // Abbott's 2024 gains: a euro sign in UTF-8 form, a lost one, a disposal of land without
    // its KQ06 source and a clock without an asset type.
    AddCapitalGains(
        server, "TaxData1", "ABC001", 2024,
        CapitalGains(
            "ABC001", 2024,
            Disposal("CG-1001", "Vexholm Holdings plc ordinary shares", "Shares", EuroInUtf8 + "12,400.00") +
                Disposal("CG-1002", "Holiday cottage, Dunmore", "Land", LostEuro + "180,000.00") +
                Disposal("CG-1003", "Antique bracket clock", "", "2,750.00")));
    // Both statements go in one CRLF-separated batch. HString1 holds the disposal id that links
    // each source to its document.
    server.Execute("TaxData1",
                   "INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) SELECT ClientNumber, "
                   "2024, 151, 'CG-1001' FROM KQ01 WHERE ClientCode = 'ABC001'\r\n"
                   "INSERT INTO KQ06 (ClientNumber, StartYear, DataType, HString1) SELECT ClientNumber, "
                   "2024, 151, 'CG-1003' FROM KQ01 WHERE ClientCode = 'ABC001'");
    AddCapitalGains(server, "TaxData1", "BRO002", 2022,
                    CapitalGains("BRO002", 2022,
                                 Disposal("CG-2001", "Delivery van sold to J" + LostO + "NES &amp; CO",
                                          "Vehicle", LostBeforePound + "8,900.00")));
    AddCapitalGains(
        server, "TaxData2", "CHA003", 2023,
        CapitalGains("CHA003", 2023,
                     Disposal("CG-3001", "Unit trust holding", "Shares", EuroInUtf8 + "3,150.00")));
    // Before 2011: left as it is.
    AddCapitalGains(
        server, "TaxData2", "DUN004", 2010,
        CapitalGains("DUN004", 2010, Disposal("CG-4001", "Farm machinery", "Plant", EuroInUtf8 + "900.00")));

    // Client 307 is inserted with an explicit number because the supplementary row below refers to
    // 307 directly rather than looking up a code.
    server.Execute("TaxData1",
                   "INSERT INTO KQ01 (ClientNumber, ClientCode, ClientName) VALUES (307, 'HAR307', "
                   "'Harrow Dental Practice')");
    server.Execute(
        "TaxData1",
        "INSERT INTO ClientSupplementaryData (ClientNumber, TaxYear, Content) VALUES (307, 2018, ?)",
        {{sql::TParamType::Bytes,
          Bytes("<Supplementary>\r\n  <Employer>Harrow &amp; Wealdstone Dental</Employer>\r\n"
                "  <Note>Class 2 &amp; Class 4 contributions</Note>\r\n</Supplementary>\r\n")}});
    // The literal is split after the hex escape so that the digits that follow are not read as
    // part of it.
    server.Execute(
        "TaxData1",
        "INSERT INTO TaxReturns (ClientNumber, TaxYear, ReturnData) SELECT ClientNumber, 2018, ? FROM "
        "KQ01 WHERE ClientCode = 'ABC001'",
        {{sql::TParamType::Bytes,
          Bytes("<Return Year=\"2018\">\r\n  <Row type=\"Header\" align=\"Centre\">Income</Row>\r\n"
                "  <Row type=\"Detail\" align=\"Left\">Employment</Row>\r\n"
                "  <Row type=\"Detail\" align=\"Right\">\xA3"
                "42,000.00</Row>\r\n</Return>\r\n")}});
}

} // namespace tarnwick::sandbox
