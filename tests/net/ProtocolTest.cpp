/*
 * Checks the JSON text format of the network messages in both directions. Encode turns a message
 * into text, and Decode turns text into a Decoded that holds either the message or an error with a
 * code and a detail, so the tests look at ok() before reading either one. Samples built in code go
 * through both functions, while handwritten texts pin the spelling itself and the ranges accepted.
 * Malformed input has to be refused with the right code, whereas some unknown values, such as a
 * new error code or result reason, are still accepted.
 */
#include "net/Protocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qel::net {
namespace {

MatchOptions Options25() { return MatchOptions{25, 300, false, true}; }

std::vector<Message> OneOfEach() {
    const Clocks clocks{300000, 1200, 98000};
    // The winning line is a diagonal of five cells, from row 3 to row 7 and column 4 to column 8.
    const GameResult line{EndReason::Line, Side::O, WinLine{{3, 4}, {7, 8}}};
    // One sample for each alternative of Message. The Cyrillic string in the first one takes
    // multi-byte text through the writer and the reader as well.
    return {
        CreateMsg{"Friday match", "секрет", Options25()},
        ListMsg{},
        JoinMsg{"Friday match", ""},
        ResumeMsg{"abc123"},
        CancelMsg{},
        ReadyMsg{},
        MoveMsg{2, 17, {4, 5}, {4, 6}},
        NewGameMsg{},
        ResignMsg{},
        CreatedMsg{"Friday match", "tok", Options25()},
        MatchesMsg{{MatchSummary{"a", true, Options25()}, MatchSummary{"b", false, MatchOptions{}}}},
        StateMsg{"a", "tok", Options25(), Side::O, true, 3, GameStatus::Over, Side::X,
                 {MoveRecord{1, Side::X, {0, 0}, {0, 1}}, MoveRecord{2, Side::O, {5, 5}, {6, 5}}}, clocks, 2, 1, line},
        OpponentMsg{true},
        MovedMsg{1, MoveRecord{9, Side::O, {1, 2}, {2, 2}}, clocks},
        NewGameAskedMsg{},
        OverMsg{4, GameResult{EndReason::Time, Side::X, std::nullopt}, clocks},
        CancelledMsg{},
        ErrorMsg{ErrorCode::CellTaken, "the cell (4, 5) is taken"},
    };
}

TEST(Protocol, EveryMessageReadsBackAsItWasWritten) {
    const std::vector<Message> messages = OneOfEach();
    // A new message type makes this fail until a sample is added. It compares counts and not
    // types, so two samples of the same type could hide a missing one.
    ASSERT_EQ(messages.size(), std::variant_size_v<Message>);
    for (const Message& message : messages) {
        const std::string text = Encode(message);
        const Decoded decoded = Decode(text);
        ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error().detail;
        EXPECT_EQ(decoded.message().index(), message.index()) << text;
        // Comparing the two texts covers the written fields without needing an equality operator
        // on each message. A field that Encode leaves out would go unnoticed here.
        EXPECT_EQ(Encode(decoded.message()), text);
    }
}

// A match closed by the host's own stop says so; without the reason, or with one this reader
// does not know, it was closed by a player.
TEST(Protocol, CancelledSaysWhenTheHostItselfStopped) {
    // The first two texts come from Encode and the others are written by hand. If the word for the
    // reason were changed in both Encode and Decode, the round trip would still pass but the
    // handwritten "stopped" would not.
    const struct Case {
        std::string text;
        bool hostStopped;
    } cases[] = {
        {Encode(CancelledMsg{.hostStopped = true}), true},
        {Encode(CancelledMsg{}), false},
        {R"({"v":1,"type":"cancelled","reason":"stopped"})", true},
        {R"({"v":1,"type":"cancelled","reason":"left"})", false},
        {R"({"v":1,"type":"cancelled","reason":"a later reason"})", false},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.text);
        ASSERT_TRUE(decoded.ok()) << c.text;
        ASSERT_TRUE(std::holds_alternative<CancelledMsg>(decoded.message())) << c.text;
        EXPECT_EQ(std::get<CancelledMsg>(decoded.message()).hostStopped, c.hostStopped) << c.text;
    }
    EXPECT_EQ(Encode(CancelledMsg{}).find("reason"), std::string::npos) << "an older player reads it as before";
}

TEST(Protocol, ClocksCarryTheTimeLeftForReaders) {
    // X has 300000 - 1000 = 299000 ms left. O has used 1000 ms more than the limit, and its
    // remaining time is written as 0, not as -1000.
    const std::string text = Encode(MovedMsg{1, MoveRecord{1, Side::X, {0, 0}, {0, 1}}, Clocks{300000, 1000, 301000}});
    EXPECT_NE(text.find("\"xLeft\":299000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"oLeft\":0"), std::string::npos) << text;
}

// A move reads the same whether it comes as our own encoder writes it (read by the host's
// fast path) or spelt any other way JSON allows (read by the general reader), at the edges of
// every range too; what one of them refuses the other does not accept.
TEST(Protocol, AMoveReadsTheSameInOurOwnSpellingAndInAnyOther) {
    // The rows fix the ranges: game from 1 to 1000000, n up to 100000, coordinates from -1000 to
    // 1000. These are limits of the text format, not of the board; a cell outside the board still
    // decodes and is refused later by the match. Numbers must be plain integers, so 07, 7.0 and
    // 7e0 fail, while -0 reads as 0. A blank after the closing brace is allowed, but an x there is
    // not.
    const struct Case {
        std::string text;
        std::optional<MoveMsg> move;   // none: refused with `code`
        // Most refused rows rely on this default and name a code only when it differs; for
        // accepted rows it is not read.
        ErrorCode code = ErrorCode::BadMessage;
    } cases[] = {
        {R"({"game":1,"n":1,"o":[0,1],"type":"move","v":1,"x":[0,0]})", MoveMsg{1, 1, {0, 0}, {0, 1}}},
        {R"({"game":1000000,"n":100000,"o":[-1000,1000],"type":"move","v":1,"x":[1000,-1000]})",
         MoveMsg{1000000, 100000, {1000, -1000}, {-1000, 1000}}},
        {R"({ "game": 3, "n": 7, "o": [4, 5], "type": "move", "v": 1, "x": [4, 4] })", MoveMsg{3, 7, {4, 4}, {4, 5}}},
        {R"({"v":1,"type":"move","x":[4,4],"o":[4,5],"n":7,"game":3})", MoveMsg{3, 7, {4, 4}, {4, 5}}},
        {R"({"game":3,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4]} )", MoveMsg{3, 7, {4, 4}, {4, 5}}},
        {R"({"game":3,"n":7,"o":[4,5],"type":"move","v":1,"x":[-0,4]})", MoveMsg{3, 7, {0, 4}, {4, 5}}},
        {R"({"game":0,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1000001,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":10000000,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":100001,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":07,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":7.0,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":7e0,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":-7,"o":[4,5],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":7,"o":[4,1001],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":7,"o":[4,5,6],"type":"move","v":1,"x":[4,4]})", std::nullopt},
        {R"({"game":1,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4]}x)", std::nullopt},
        {R"({"game":1,"n":7,"o":[4,5],"type":"move","v":1,"x":[4,4])", std::nullopt},
        {R"({"game":1,"n":7,"o":[4,5],"type":"move","v":2,"x":[4,4]})", std::nullopt, ErrorCode::BadVersion},
        {R"({"game":1,"n":7,"o":[4,5],"type":"mover","v":1,"x":[4,4]})", std::nullopt, ErrorCode::UnknownType},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.text);
        // A refused row must give its exact code, so a wrong version is not reported as a merely
        // malformed message.
        if (!c.move) {
            ASSERT_FALSE(decoded.ok()) << c.text;
            EXPECT_EQ(ErrorCodeName(decoded.error().code), ErrorCodeName(c.code)) << c.text;
            continue;
        }
        ASSERT_TRUE(decoded.ok()) << c.text << ": " << decoded.error().detail;
        const auto* move = std::get_if<MoveMsg>(&decoded.message());
        ASSERT_TRUE(move) << c.text;
        EXPECT_EQ(move->game, c.move->game) << c.text;
        EXPECT_EQ(move->n, c.move->n) << c.text;
        EXPECT_EQ(move->x, c.move->x) << c.text;
        EXPECT_EQ(move->o, c.move->o) << c.text;
    }
}

// `moved`, written without a JSON tree, is the very text the general JSON writer makes of it.
TEST(Protocol, AMovedIsTheTextTheGeneralWriterMakes) {
    // The rows cover a plain game, a side with exactly nothing left, the largest numbers without a
    // limit, and a side past its limit: 400000 ms used of 300000 leaves 0.
    const MovedMsg cases[] = {
        {1, MoveRecord{1, Side::X, {7, 7}, {7, 8}}, Clocks{300000, 4210, 0}},
        {12, MoveRecord{57, Side::O, {0, 24}, {1, 24}}, Clocks{7200000, 7200000, 301000}},
        {1000000, MoveRecord{100000, Side::X, {-1000, 1000}, {1000, -1000}}, Clocks{0, 123456789, 0}},
        {2, MoveRecord{3, Side::O, {4, 4}, {4, 5}}, Clocks{300000, 400000, 5}},
    };
    for (const MovedMsg& m : cases) {
        const auto cell = [](const Cell& c) { return nlohmann::json::array({c.row, c.col}); };
        nlohmann::json clocks = {{"limit", m.clocks.limitMs}, {"xUsed", m.clocks.xUsedMs}, {"oUsed", m.clocks.oUsedMs}};
        // The time left is written only when there is a limit; with limit 0 both keys are missing
        // altogether.
        if (m.clocks.limitMs > 0) {
            clocks["xLeft"] = m.clocks.Left(Side::X);
            clocks["oLeft"] = m.clocks.Left(Side::O);
        }
        // The order of the keys in this list does not matter, since nlohmann::json sorts the keys
        // of an object by default. The handwritten text must therefore have its keys in
        // alphabetical order.
        const nlohmann::json expected = {
            {"v", 1}, {"type", "moved"}, {"game", m.game}, {"clocks", clocks},
            {"move", {{"n", m.move.n}, {"by", SideName(m.move.by)}, {"x", cell(m.move.x)}, {"o", cell(m.move.o)}}}};
        // dump() without an argument adds no spaces or line breaks, so the two strings have to
        // agree byte for byte.
        EXPECT_EQ(Encode(m), expected.dump());
    }
}

struct Refused {
    std::string text;
    ErrorCode code;
};

TEST(Protocol, RefusesEveryMalformedText) {
    // One byte over the limit, so a name that is too long by the smallest amount is already
    // refused.
    const std::string longName(kMaxNameBytes + 1, 'n');
    // Twenty thousand nested arrays are well-formed JSON. Decode has to answer with an ordinary
    // refusal and not run out of stack on the depth.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // The codes show the order of the checks. Size comes first: the blank text one byte too long
    // is TooLarge, not BadMessage. The version comes before the type, so a missing, quoted or
    // fractional v is BadVersion, and only with v 1 does a missing type count as BadMessage. The
    // huge n is 2^64 - 1, which does not fit a signed 64-bit integer and would become -1 if it
    // were simply converted.
    const std::vector<Refused> cases = {
        {"", ErrorCode::BadMessage},
        {"\x01\xff garbage", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"ready\"", ErrorCode::BadMessage},
        {"[1,2]", ErrorCode::BadMessage},
        {deep, ErrorCode::BadMessage},
        {"{\"type\":\"ready\"}", ErrorCode::BadVersion},
        {"{\"v\":2,\"type\":\"ready\"}", ErrorCode::BadVersion},
        {"{\"v\":\"1\",\"type\":\"ready\"}", ErrorCode::BadVersion},
        {"{\"v\":1.5,\"type\":\"ready\"}", ErrorCode::BadVersion},
        {"{\"v\":1}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":7}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"teleport\"}", ErrorCode::UnknownType},
        {"{\"v\":1,\"type\":\"resume\"}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"resume\",\"token\":5}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"join\",\"name\":\"" + longName + "\"}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":1,\"x\":[0,0]}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":1,\"x\":[0,0],\"o\":[0]}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":1,\"x\":[0,0],\"o\":[0,\"1\"]}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":1.0,\"x\":[0,0],\"o\":[0,1]}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":0,\"x\":[0,0],\"o\":[0,1]}", ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"move\",\"game\":1,\"n\":18446744073709551615,\"x\":[0,0],\"o\":[0,1]}",
         ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"create\",\"name\":\"a\",\"options\":{\"boardSize\":19,\"matchTime\":0,"
         "\"creatorSide\":\"x\",\"alternate\":true}}",
         ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"create\",\"name\":\"a\",\"options\":{\"boardSize\":15,\"matchTime\":60,"
         "\"creatorSide\":\"x\",\"alternate\":true}}",
         ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"create\",\"name\":\"a\",\"options\":{\"boardSize\":15,\"matchTime\":0,"
         "\"creatorSide\":\"z\",\"alternate\":true}}",
         ErrorCode::BadMessage},
        {"{\"v\":1,\"type\":\"opponent\",\"present\":\"yes\"}", ErrorCode::BadMessage},
        {std::string(kMaxMessageBytes + 1, ' '), ErrorCode::TooLarge},
    };
    for (const Refused& c : cases) {
        const Decoded decoded = Decode(c.text);
        // The text is cut to 120 characters because some rows are tens of thousands of characters
        // long and would flood the output of a failure.
        ASSERT_FALSE(decoded.ok()) << c.text.substr(0, 120);
        EXPECT_EQ(ErrorCodeName(decoded.error().code), ErrorCodeName(c.code)) << c.text.substr(0, 120);
        EXPECT_FALSE(decoded.error().detail.empty());
    }
}

TEST(Protocol, AStateMustHaveAResultExactlyWhenTheGameIsOver) {
    StateMsg state;
    state.status = GameStatus::Over;
    // A finished game needs a result to be accepted, so a default one is enough to make the
    // unchanged text valid before it is edited.
    state.result = GameResult{};
    std::string text = Encode(state);
    ASSERT_TRUE(Decode(text).ok());
    const auto at = text.find("\"status\":\"over\"");
    ASSERT_NE(at, std::string::npos);
    // The replaced part "status":"over" is 15 characters long with its quotes and colon. The
    // result stays in the text, so a running game now carries one and has to be refused.
    text.replace(at, 15, "\"status\":\"playing\"");
    EXPECT_FALSE(Decode(text).ok()) << text;
}

TEST(Protocol, AnErrorCodeOfALaterVersionStillReadsAsAnError) {
    const Decoded decoded = Decode(R"({"v":1,"type":"error","code":"brand-new","message":"m"})");
    ASSERT_TRUE(decoded.ok());
    // An unknown code is mapped to Internal and the message is not refused, so the reader still
    // learns that the other end reported an error.
    EXPECT_EQ(std::get<ErrorMsg>(decoded.message()).code, ErrorCode::Internal);
}

// One row: the result object as text, whether it is accepted, and what it then reads as. The last
// two fields are ignored for refused rows.
struct ResultText {
    std::string result;
    bool ok;
    EndReason reason;
    std::optional<Side> winner;
};

// A draw has no winner and says so by leaving it out; a reason of a later host ends the
// game all the same, with the winner it names or none.
TEST(Protocol, ResultsOfEveryReasonAndOfALaterOne) {
    // Line, time and resign need a winner, and a draw must not name one, though null counts as
    // leaving it out. An unknown reason may come with or without a winner, but a winner that is
    // given must be x or o, and a reason that is not a string is refused.
    const std::vector<ResultText> cases = {
        {R"({"reason":"draw"})", true, EndReason::Draw, std::nullopt},
        {R"({"reason":"draw","winner":null})", true, EndReason::Draw, std::nullopt},
        {R"({"reason":"draw","winner":"x"})", false, {}, {}},
        {R"({"reason":"line","winner":"o"})", true, EndReason::Line, Side::O},
        {R"({"reason":"line"})", false, {}, {}},
        {R"({"reason":"time"})", false, {}, {}},
        {R"({"reason":"resign","winner":"x"})", true, EndReason::Resign, Side::X},
        {R"({"reason":"stalemate"})", true, EndReason::Unknown, std::nullopt},
        {R"({"reason":"agreed","winner":"o"})", true, EndReason::Unknown, Side::O},
        {R"({"reason":"agreed","winner":"q"})", false, {}, {}},
        {R"({"reason":7,"winner":"o"})", false, {}, {}},
    };
    for (const ResultText& c : cases) {
        // The text around the result is valid and the same for each row, so a refusal can only
        // come from the result itself.
        const std::string text = R"({"v":1,"type":"over","game":2,"result":)" + c.result +
                                 R"(,"clocks":{"limit":0,"xUsed":10,"oUsed":20}})";
        const Decoded decoded = Decode(text);
        ASSERT_EQ(decoded.ok(), c.ok) << c.result;
        if (!c.ok) {
            EXPECT_EQ(decoded.error().code, ErrorCode::BadMessage) << c.result;
            continue;
        }
        const GameResult& result = std::get<OverMsg>(decoded.message()).result;
        EXPECT_EQ(result.reason, c.reason) << c.result;
        EXPECT_EQ(result.winner, c.winner) << c.result;
    }
    const std::string draw = Encode(OverMsg{2, GameResult{EndReason::Draw, std::nullopt, std::nullopt}, Clocks{}});
    // The brace straight after "draw" is part of the search, so this also proves that neither a
    // winner nor a line is written, not even as null.
    EXPECT_NE(draw.find(R"("result":{"reason":"draw"})"), std::string::npos) << draw;
}

TEST(Protocol, ErrorNamesAreUniqueAndReadBack) {
    // The loop relies on the codes being numbered from 0 without gaps and on Internal being the
    // last one; a code added after it would not be tested. If two codes shared a name, the lookup
    // could give back just one of them, and the other would fail the comparison.
    for (int i = 0; i <= static_cast<int>(ErrorCode::Internal); ++i) {
        const auto code = static_cast<ErrorCode>(i);
        const auto back = ErrorCodeFromName(ErrorCodeName(code));
        ASSERT_TRUE(back.has_value()) << i;
        EXPECT_EQ(*back, code) << ErrorCodeName(code);
    }
}

}  // namespace
}  // namespace qel::net
