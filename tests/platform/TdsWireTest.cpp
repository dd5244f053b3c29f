// The listener's pure parts: packets, the login record, named parameters, datetime values.
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/tds/TdsLogin7.h"
#include "platform/sql/sim/tds/TdsNamedParameters.h"
#include "platform/sql/sim/tds/TdsPacket.h"
#include "platform/sql/sim/tds/TdsRequests.h"
#include "platform/sql/sim/tds/TdsServerErrors.h"
#include "platform/sql/sim/tds/TdsTokens.h"
#include "platform/sql/sim/tds/TdsTypes.h"
#include "support/platform/RawTdsClient.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tarnwick;
using namespace tarnwick::sql;
using namespace tarnwick::sql::sim::tds;

// ReadPacket needs the whole header and then as many bytes as the header's length field claims. A
// length below the eight-byte header or above the largest packet is Malformed at once, instead of
// waiting for bytes that could never make it whole.
TEST(TdsPacket, ReadsOnlyWholePacketsAndRejectsImpossibleLengths)
{
    struct TCase {
        std::vector<std::uint8_t> Bytes;
        TPacketRead Expected;
    };
    const TCase cases[] = {
        {{}, TPacketRead::NeedMore},
        {{1, 1, 0, 12, 0, 0, 1}, TPacketRead::NeedMore},            // a header cut short
        {{1, 1, 0, 12, 0, 0, 1, 0, 'a', 0}, TPacketRead::NeedMore}, // a payload cut short
        {{1, 1, 0, 7, 0, 0, 1, 0}, TPacketRead::Malformed},         // shorter than its header
        {{1, 1, 0x80, 0, 0, 0, 1, 0}, TPacketRead::Malformed},      // longer than any packet
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, TPacketRead::Malformed},
        {test::TdsPacket(1, 1, {'a', 0}), TPacketRead::Packet},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadPacket(c.Bytes).State, c.Expected) << c.Bytes.size();

    std::vector<std::uint8_t> two = test::TdsPacket(1, 0, {1, 2, 3});
    const auto second = test::TdsPacket(1, 1, {4});
    two.insert(two.end(), second.begin(), second.end());
    // Only the first packet is read from a buffer holding two. Its Size of 11, eight header bytes
    // plus three of payload, tells the caller where the next packet starts.
    const TPacketResult first = ReadPacket(two);
    ASSERT_EQ(first.State, TPacketRead::Packet);
    EXPECT_EQ(first.Packet.Size, 11u);
    EXPECT_EQ(std::vector<std::uint8_t>(first.Packet.Payload.begin(), first.Packet.Payload.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(TdsPacket, MessagesSpanPacketsUpToTheEndOfMessage)
{
    // The constructor's argument caps the payload of a whole message; the assembler with limit 4
    // further down refuses a five-byte payload.
    TMessageAssembler assembler(10);
    const auto part = test::TdsPacket(3, 0, {1, 2, 3});
    const auto last = test::TdsPacket(3, StatusEndOfMessage, {4, 5});
    // A packet without the end-of-message status only adds its payload and yields nothing. The
    // last packet yields the joined payload with the message's type.
    EXPECT_FALSE(assembler.Add(ReadPacket(part).Packet));
    const auto message = assembler.Add(ReadPacket(last).Packet);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Type, 3);
    EXPECT_EQ(message->Payload, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));

    // After a finished message the assembler starts afresh, and a packet of another type inside an
    // unfinished message is a protocol error.
    EXPECT_FALSE(assembler.Add(ReadPacket(part).Packet));
    EXPECT_THROW(assembler.Add(ReadPacket(test::TdsPacket(1, StatusEndOfMessage, {})).Packet),
                 ETdsProtocolError);

    TMessageAssembler small(4);
    EXPECT_THROW(small.Add(ReadPacket(test::TdsPacket(1, StatusEndOfMessage, {1, 2, 3, 4, 5})).Packet),
                 ETdsProtocolError);
}

TEST(TdsPacket, AnswersAreFramedInPacketsOfTheAgreedSize)
{
    std::vector<std::uint8_t> payload(10000);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
    // With 4096-byte packets each one carries 4088 payload bytes, so 10000 bytes need three
    // packets: 4088, 4088 and 1824.
    const std::vector<std::uint8_t> framed = FramePackets(TPacketType::TabularResult, payload, 4096);
    TMessageAssembler assembler(1 << 20);
    std::size_t at = 0;
    int packets = 0;
    std::optional<TMessage> message;
    while (!message) {
        const TPacketResult read = ReadPacket(TBytesView(framed).subspan(at));
        ASSERT_EQ(read.State, TPacketRead::Packet);
        EXPECT_LE(read.Packet.Size, 4096u);
        at += read.Packet.Size;
        ++packets;
        message = assembler.Add(read.Packet);
    }
    EXPECT_EQ(packets, 3);
    EXPECT_EQ(at, framed.size());
    EXPECT_EQ(message->Payload, payload);
    // An empty payload still goes out as one packet that is only a header.
    EXPECT_EQ(FramePackets(TPacketType::TabularResult, {}, 4096).size(), PacketHeaderSize);
}

TEST(TdsLogin7, ReadsTheLoginAndUndoesThePasswordObfuscation)
{
    // "Ab" obfuscated: each byte's halves swapped, then XORed with 0xA5.
    const std::vector<std::uint8_t> password = {0xB1, 0xA5, 0x83, 0xA5};
    // The password is read as UTF-16, two bytes per character, so four bytes give the two letters.
    EXPECT_EQ(DecodePassword(password), "Ab");

    const std::vector<std::uint8_t> record = test::Login7Record("TaxSoft", "Ab", "TaxMaster");
    // ParseLogin7 reads the fixed fields and reads each text through its offset and length in the
    // record. The host, application and version checked here are the ones the test client writes.
    const TLogin7 login = ParseLogin7(record);
    EXPECT_EQ(login.TdsVersion, 0x74000004u);
    EXPECT_EQ(login.PacketSize, 4096u);
    EXPECT_EQ(login.UserName, "TaxSoft");
    EXPECT_EQ(login.Password, "Ab");
    EXPECT_EQ(login.AppName, "Raw Client");
    EXPECT_EQ(login.HostName, "TESTHOST");
    EXPECT_EQ(login.Database, "TaxMaster");

    std::vector<std::uint8_t> lying = record;
    lying[69] = 0xF0; // the database's offset points past the end
    // An offset past the end, or a record cut to 60 bytes, must throw instead of reading outside
    // the buffer.
    EXPECT_THROW(ParseLogin7(lying), ETdsProtocolError);
    EXPECT_THROW(ParseLogin7(std::vector<std::uint8_t>(record.begin(), record.begin() + 60)),
                 ETdsProtocolError);
}

TEST(TdsNamedParameters, EachUseOfADeclaredNameBecomesAMarkerWithItsValue)
{
    const std::vector<TRpcParameter> values = {{"", false, {TParamType::Text, std::string("x")}},
                                               {"", false, {TParamType::Integer, 7LL}}};
    // Values without names bind to the declarations by position, so @P1 is "x" and @P2 is 7. Each
    // use of a name becomes a marker in order of use, giving 7, "x", 7. The quoted '@P1' and
    // @@ROWCOUNT stay as they are.
    const TBoundStatement bound = BindNamedParameters("SELECT @P2, @P1 WHERE '@P1' <> @P2 AND @@ROWCOUNT = 0",
                                                      "@P1 nvarchar(4000),@P2 int", values);
    EXPECT_EQ(bound.Sql, "SELECT ?, ? WHERE '@P1' <> ? AND @@ROWCOUNT = 0");
    ASSERT_EQ(bound.Params.size(), 3u);
    EXPECT_EQ(std::get<long long>(bound.Params[0].Value), 7);
    EXPECT_EQ(std::get<std::string>(bound.Params[1].Value), "x");

    const std::vector<TRpcParameter> named = {{"@b", false, {TParamType::Integer, 2LL}},
                                              {"@a", false, {TParamType::Integer, 1LL}}};
    // Named values bind by name in any order, and the comma inside decimal(10, 2) does not split
    // the declarations.
    EXPECT_EQ(BindNamedParameters("SELECT @a, @b", "@a int, @b decimal(10, 2)", named).Params.size(), 2u);
    // A declared name without a value throws, and so does a value whose name is not declared.
    EXPECT_THROW(BindNamedParameters("SELECT @a, @b", "@a int, @b int", {named[1]}), EOleException);
    EXPECT_THROW(BindNamedParameters("SELECT 1", "@a int", {{"@zz", false, {}}}), EOleException);

    TRpcCall call;
    call.ProcedureName = "sp_pkeys";
    call.Parameters = {{"@table_qualifier", false, {TParamType::Text, std::string("TaxData1")}},
                       {"@table_name", false, {TParamType::Text, std::string("KQ01")}}};
    // Named arguments go into sp_pkeys' positions, table name first, and the skipped position
    // between them becomes NULL.
    EXPECT_EQ(ProcedureCallText(call), "EXEC sp_pkeys N'KQ01', NULL, N'TaxData1'");
}

TEST(TdsTypes, DateTimesCountDaysFrom1900AndThreeHundredthsOfASecond)
{
    struct TCase {
        TDateTime Value;
        std::int32_t Days;
        std::uint32_t Ticks;
    };
    const TCase cases[] = {
        {EncodeDate(1900, 1, 1), 0, 0},
        {EncodeDate(1899, 12, 30), -2, 0},
        {EncodeDate(2024, 2, 29) + 0.5, 45349, 12960000},
        {EncodeDate(1753, 1, 1), -53690, 0},
        // .999 of a second before midnight rounds to the next day, as on the server.
        {EncodeDate(2000, 1, 1) + 86399.999 / 86400, 36525, 0},
    };
    for (const auto& c : cases) {
        // Days count from 1900-01-01 and ticks are three hundredths of a second. Noon on
        // 2024-02-29 therefore gives 45349 days and 43200 × 300 = 12960000 ticks.
        const TSqlServerDateTime moment = ToSqlServerDateTime(c.Value);
        EXPECT_EQ(moment.Days, c.Days) << c.Value;
        EXPECT_EQ(moment.Ticks, c.Ticks) << c.Value;
        // Converting back may differ by at most one tick, since ticks are coarser than TDateTime.
        EXPECT_NEAR(FromSqlServerDateTime(moment), c.Value, 1.0 / 86400 / 300) << c.Value;
    }
    // A client's value at the ends of the range the wire can carry.
    EXPECT_EQ(FromSqlServerDateTime({std::numeric_limits<std::int32_t>::max(), 0}), 2147483649.0);
    // TDateTime counts from 1899-12-30, two days earlier, so both ends shift by two: -2147483648 +
    // 2 = -2147483646, just as the maximum became 2147483649.
    EXPECT_EQ(FromSqlServerDateTime({std::numeric_limits<std::int32_t>::min(), 0}), -2147483646.0);
}

TEST(TdsTokens, AMessageTooLongForItsTokenIsCutSoTheTokenStillReadsWhole)
{
    // An error text that quotes what the client sent can be longer than a token's length field
    // holds; the stream after it must stay readable.
    for (const std::size_t length : {std::size_t{100}, std::size_t{40000}, std::size_t{70000}}) {
        // Written as two bytes per character, 40000 characters already exceed what the 16-bit
        // token length can count, and 70000 also exceed the 16-bit character count of the text.
        // Both must come out cut.
        TTdsWriter out;
        WriteMessage(out,
                     {208, 1, 16, "Invalid object name '" + std::string(length, 'x') + "'.", "SRV01", {}, 1});
        WriteDone(out, TDoneKind::Done, DoneError);
        TTdsReader in(out.Bytes());
        ASSERT_EQ(in.U8(), 0xAA);
        // The token's length comes before its body, so the bytes read from Position on must match
        // it exactly, and the DONE token must follow right after.
        const std::size_t tokenLength = in.U16();
        const std::size_t start = in.Position();
        EXPECT_EQ(in.U32(), 208u);
        // Skips the state and class bytes that follow the message number.
        in.Skip(2);
        const std::string text = in.UsVarChar();
        EXPECT_TRUE(text.starts_with("Invalid object name 'xxx")) << length;
        EXPECT_EQ(in.BVarChar(), "SRV01");
        // The procedure name, empty here, is read and ignored before the line number.
        in.BVarChar();
        EXPECT_EQ(in.U32(), 1u);
        EXPECT_EQ(in.Position() - start, tokenLength) << length;
        EXPECT_EQ(in.U8(), static_cast<std::uint8_t>(TDoneKind::Done)) << length;
    }
}

TEST(TdsRequests, ARequestWithMoreCallsOrParametersThanTheServerTakesIsRefused)
{
    // Three bytes a NULL parameter and five a call: a small request must not become a great
    // many values in the server's memory.
    const std::vector<std::uint8_t> headers = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0,
                                               0,  0, 0, 0, 0,  0, 0, 1, 0, 0, 0};
    const auto withParameters = [&](std::size_t count) {
        std::vector<std::uint8_t> rpc = headers;
        rpc.insert(rpc.end(), {0xFF, 0xFF, 10, 0, 0, 0});
        for (std::size_t i = 0; i < count; ++i) rpc.insert(rpc.end(), {0, 0, 0x1F});
        return rpc;
    };
    // 2100 parameters is the most one call takes; the 2101st brings SQL Server's own message about
    // the limit.
    EXPECT_EQ(ParseRpc(withParameters(2100)).front().Parameters.size(), 2100u);
    try {
        ParseRpc(withParameters(2101));
        ADD_FAILURE() << "2101 parameters were taken";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "The incoming request has too many parameters. The server supports a "
                                   "maximum of 2100 parameters. Reduce the number of parameters and resend "
                                   "the request.");
    }
    const auto withCalls = [&](std::size_t count) {
        std::vector<std::uint8_t> rpc = headers;
        for (std::size_t i = 0; i < count; ++i) rpc.insert(rpc.end(), {0xFF, 0xFF, 10, 0, 0, 0, 0xFF});
        return rpc;
    };
    // At most 1000 calls fit in one request, and one more is refused.
    EXPECT_EQ(ParseRpc(withCalls(1000)).size(), 1000u);
    EXPECT_THROW(ParseRpc(withCalls(1001)), EOleException);
}

TEST(TdsRequests, AParameterNameOf128CharactersIsNotTakenForTheEndOfTheCall)
{
    // 0x80, the length of the longest name SQL Server allows, was the separator of calls only
    // before TDS 7.2, which the listener does not speak.
    std::vector<std::uint8_t> rpc = {22, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    rpc.insert(rpc.end(), {0xFF, 0xFF, 10, 0, 0, 0});
    const std::string name = "@" + std::string(127, 'n');
    rpc.push_back(128);
    // The name, @ plus 127 letters, is written in UTF-16 after its length byte of 128.
    for (const char c : name) rpc.insert(rpc.end(), {static_cast<std::uint8_t>(c), 0});
    rpc.insert(rpc.end(), {0, 0x26, 4, 4, 7, 0, 0, 0});
    // Getting one call with its one parameter and value 7 shows that the 128 was read as a length.
    const std::vector<TRpcCall> calls = ParseRpc(rpc);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Parameters.size(), 1u);
    EXPECT_EQ(calls[0].Parameters[0].Name, name);
    EXPECT_EQ(std::get<long long>(calls[0].Parameters[0].Value.Value), 7);
}

TEST(TdsServerErrors, EachTextTravelsWithSqlServersNumberStateAndClass)
{
    struct TCase {
        std::string Text;
        std::int32_t Number;
        std::uint8_t Class;
        std::uint8_t State;
    };
    const TCase cases[] = {
        {sim::LoginFailedText("TaxSoft"), 18456, 14, 1},
        {sim::CannotOpenDatabaseText("TaxData9"), 4060, 11, 1},
        {sim::InvalidObjectText("KQ99"), 208, 16, 1},
        {sim::SyntaxErrorText("FROM"), 102, 15, 1},
        {sim::DatabaseMissingText("TaxData9"), 911, 16, 1},
        {"Database 'TaxData9' already exists. Choose a different database name.", 1801, 16, 3},
        {"Disk full", 50000, 16, 1},
    };
    for (const auto& c : cases) {
        // ServerErrorFor picks SQL Server's number, class and state from the text alone. A text it
        // does not recognize, such as Disk full, gets number 50000, class 16 and state 1.
        const TServerMessage message = ServerErrorFor(c.Text, "SRV01");
        EXPECT_EQ(message.Number, c.Number) << c.Text;
        EXPECT_EQ(message.Class, c.Class) << c.Text;
        EXPECT_EQ(message.State, c.State) << c.Text;
        EXPECT_EQ(message.Text, c.Text);
        EXPECT_EQ(message.Server, "SRV01");
    }
}
