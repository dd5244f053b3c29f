#pragma once

#include "platform/core/Strings.h"

#include <array>
#include <string_view>

namespace tarnwick {

// The directive tokens the scan reads, in the order it looks for them in each line. A token
// counts anywhere in a line, written exactly so, letter case included.
inline constexpr std::string_view NoLogoutDirective = "[NOLOGOUT]";
inline constexpr std::string_view FullVersionUpdateDirective = "[FULL-VERSION-UPDATE]";
inline constexpr std::string_view TitleDirective = "[TITLE]";
inline constexpr std::string_view DescDirective = "[DESC]";
inline constexpr std::string_view NoBackupDirective = "[NOBACKUP]";
inline constexpr std::string_view FixesBrokenDirective = "[FIXESBROKEN]";
inline constexpr std::string_view RestrictedVersionsDirective = "[RESTRICTED-VERSIONS]=";
inline constexpr std::string_view FriendlyRestrictionDirective = "[FRIENDLY-RESTRICTION]=";
inline constexpr std::string_view SaveToFileDirective = "[SAVETOFILE]";
inline constexpr std::string_view RunAgainstDatasetsDirective = "[RUN_AGAINST_DATASETS]=";
inline constexpr std::string_view PromptDirective = "[PROMPT]";
inline constexpr std::string_view NoQueryDirective = "[NOQUERY]";

inline constexpr std::array<std::string_view, 12> ScanDirectiveTokens = {NoLogoutDirective,
                                                                         FullVersionUpdateDirective,
                                                                         TitleDirective,
                                                                         DescDirective,
                                                                         NoBackupDirective,
                                                                         FixesBrokenDirective,
                                                                         RestrictedVersionsDirective,
                                                                         FriendlyRestrictionDirective,
                                                                         SaveToFileDirective,
                                                                         RunAgainstDatasetsDirective,
                                                                         PromptDirective,
                                                                         NoQueryDirective};

// Replaced in every line, without regard to case, by the version suffix before the line is
// read.
inline constexpr std::string_view VersionToken = "[VERSION]";

// The lines of a script's text: broken at CR LF, lone CR or lone LF; a NUL ends the text.
TStringList ScriptLinesOf(std::string_view script);

} // namespace tarnwick
