#pragma once

#include "platform/sql/sim/TsqlLexer.h"

#include <string>
#include <vector>

// Names, arguments and parameter markers read out of a statement's tokens.
namespace tarnwick::sql::sim {

// The name a word or a [bracketed] name stands for; other tokens as written.
std::string NameOf(const TToken& token);

// A dotted name at tokens[i]: its parts (an empty part for db..name); i moves past it.
std::vector<std::string> ReadDottedName(const std::vector<TToken>& tokens, std::size_t& i);

// Arguments of a procedure call from tokens[i]: the values between top-level commas,
// "@name =" dropped.
std::vector<std::string> ReadArguments(const std::vector<TToken>& tokens, std::size_t i);

// The text of DISK = '...' after tokens[from]; a statement without one is a syntax error.
std::string StringAfterDisk(const std::vector<TToken>& tokens, std::size_t from);

// The ? parameter markers from tokens[from] on.
int CountMarkers(const std::vector<TToken>& tokens, std::size_t from = 0);

} // namespace tarnwick::sql::sim
